#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Reads a level description file into checked piece records.
///
/// A level file is plain text, one item per line. Lines holding "==" separate
/// records; a line holding "###" ends the file. A record is six lines: the piece
/// type (a line containing "wood", "bimble", "bomp" or "ice", tested in that
/// order), the width and height in grid units (leading integers), and the
/// centre x, centre y (design points, origin bottom left) and rotation (degrees,
/// clockwise on screen) as leading decimal numbers. A carriage return before a
/// line feed is ignored.
///
/// Level files are outside input. A record that cannot be a piece (unknown
/// type, cut short, a size outside 1 to 16 units, a number that is not finite,
/// a position far off the screen, or one record more than kMaxRecords) is
/// refused with one warning naming the file and the line it starts on; it
/// yields nothing and the records around it still load. A record is cut short
/// when a separator or another type line comes before its five number lines;
/// reading goes on at that line, so a stray line costs only its own record.
/// A separator line that also names a piece type and holds digits (a file
/// whose line feeds were lost) is skipped like any separator, but refused
/// with a warning too.
class LevelFileReader {
public:
    enum class PieceType { Wood, Bimble, Bomp, Ice };

    /// One accepted piece record.
    struct Record {
        PieceType type = PieceType::Wood;
        int widthRatio = 1;   ///< grid units, 1 to kMaxRatio
        int heightRatio = 1;  ///< grid units, 1 to kMaxRatio
        float x = 0.0f;       ///< centre, design points
        float y = 0.0f;       ///< centre, design points
        float rotation = 0.0f;  ///< degrees, clockwise on screen; finite
        int line = 0;         ///< 1-based line of the type line in the file
    };

    /// A record refused, and why.
    struct Refusal {
        int line = 0;        ///< 1-based line the record starts on
        std::string reason;  ///< printable, without the file's name
    };

    struct Result {
        std::vector<Record> records;    ///< accepted records, in file order
        std::vector<Refusal> refusals;  ///< records refused (each logged once), in file order
        bool hasLines = false;          ///< the file held at least one line before "###"
        /// Why the file gave no line (missing, empty, unreadable or too big);
        /// "" when it gave some.
        std::string fileProblem;
    };

    /// Largest width or height of a piece, grid units.
    static constexpr int kMaxRatio = 16;
    /// Most records one level may hold; later records are refused.
    static constexpr std::size_t kMaxRecords = 200;
    /// Largest level file read, bytes; a bigger file is refused whole.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    /// Accepted centre positions, design points: one screen beyond every edge
    /// of the 320 × 480 screen.
    static constexpr float kMinX = -320.0f;
    static constexpr float kMaxX = 640.0f;
    static constexpr float kMinY = -480.0f;
    static constexpr float kMaxY = 960.0f;

    /// Reads fileName (resolved through the engine's file search path). A
    /// missing, empty or oversized file gives a result without lines, and
    /// says which in its fileProblem.
    static Result readFile(const std::string& fileName);

    /// Parses text; fileName only names the file in log lines.
    static Result parse(std::string_view text, const std::string& fileName);

    /// The piece type a type line names, in the order wood, bimble, bomp, ice;
    /// false when it names none.
    static bool typeOfLine(std::string_view line, PieceType& type);

    /// Lowercase name of a piece type ("wood", "bimble", "bomp", "ice").
    static const char* typeName(PieceType type);
};
