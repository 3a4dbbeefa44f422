#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

/// The game's persistent values as a small XML document in memory, stored as
/// the single entry of a protected archive (see zipUtility).
///
/// The document is `<Root>` holding one element per key, named after the key,
/// whose text is the value. Integers are written with "%d", doubles (and
/// floats, widened) with "%f", booleans as "true" / "false", strings as they
/// are. Setters change the document in memory only; `flush` and `saveFileTo`
/// write it. Keys must be valid XML names without a colon, and values UTF-8
/// text of XML characters: any other key or value is refused with a log line,
/// so the document always reads back.
///
/// Loading is defensive: the parser takes no network and loads no DTD, and a
/// document that declares a DTD (the vehicle of entity-expansion attacks) is
/// refused. A strict load takes only a well-formed document of the save's own
/// shape; a recovering load (the classic one) also takes what the XML parser
/// can mend. Destruction flushes the document once more to the last path saved to.
class GameDataOperate : public mw::Ref {
public:
    /// What loading a file found.
    enum class LoadStatus {
        Loaded,     ///< the document is loaded
        Missing,    ///< no file at the path
        Unreadable, ///< something is there that cannot be read (permissions, a directory, a FIFO, a device, an I/O error)
        Damaged,    ///< a regular file that does not hold a document (of the asked strictness), or one larger than any save
    };

    GameDataOperate();

    /// Remembers path, its entry name and appID as `openFileWithAppID` does, then
    /// loads the archive at path. strict takes only a well-formed document whose
    /// root is "Root" holding elements of text, without namespaces; otherwise the
    /// parser's recovery is used. Anything but Loaded leaves no document; an
    /// empty path or appID is reported through the assertion facility and
    /// counts as Unreadable.
    LoadStatus loadFile(const std::string& path, const std::string& appID, bool strict);

    /// Loads the document from the bytes of a save archive held in memory
    /// (taken over), as `loadFile` loads the file holding them, with appID as
    /// the password; the remembered path is left as it was. Loaded, or Damaged
    /// (no document) for an empty appID or bytes that hold no document.
    LoadStatus loadData(std::vector<std::uint8_t> archive, const std::string& appID, bool strict);

    /// Loads the document from XML text held in memory (what a save archive's
    /// entry holds), with the same checks as `loadFile`: Loaded, or Damaged
    /// (no document).
    LoadStatus loadText(const std::uint8_t* text, std::size_t size, bool strict);

    /// Remembers path (and its base name as the archive's entry name) and
    /// appID (the archive password), then loads the archive at path. When it
    /// does not load: with createIfMissing and no file at path, starts an empty
    /// document and returns true; otherwise returns false with no document.
    bool openFileWithAppID(const std::string& path, const std::string& appID, bool createIfMissing);

    /// Loads the document from the archive at path with the remembered
    /// password, with recovery. False when there is no such file (the document
    /// is then left as it was) or it does not hold a readable document (none is kept).
    bool openXMLFile(const std::string& path);

    /// Replaces the document by one holding only an empty "Root".
    bool createDefaultXMLDoc();

    /// True when there is a document with a root element.
    bool isValidateXML() const;

    /// True when path is a regular file (not a link) that can be opened for reading.
    static bool isFileExist(const std::string& path);

    /// Writes the document as a protected archive to the remembered path.
    /// Does nothing without a document. False when the archive could not be written.
    bool flush();

    /// Remembers path (and its entry name) as the one `flush` writes, then flushes.
    bool saveFileTo(const std::string& path);

    /// Readers: the value of key, or defaultValue when the key is missing (or
    /// there is no document). Integers read the text's leading decimal number
    /// (0 when there is none, clamped to the int range); booleans are true
    /// exactly for the text "true".
    int getIntegerForKey(const std::string& key, int defaultValue) const;
    double getDoubleForKey(const std::string& key, double defaultValue) const;
    float getFloatForKey(const std::string& key, float defaultValue) const;
    bool getBoolForKey(const std::string& key, bool defaultValue) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;

    /// True when the document holds an element for key.
    bool hasKey(const std::string& key) const;

    /// Setters: set key's value in memory, appending its element when new.
    /// False (nothing changes, a line is logged) without a document, for a key
    /// that is not a valid element name, for a value that is not UTF-8 made
    /// of XML characters (control characters other than tab, line feed and
    /// carriage return, and NUL, are not), or when the serialised document
    /// would pass zipUtility::kMaxEntrySize bytes, the most an archive holds
    /// and the reader loads.
    bool setIntegerForKey(const std::string& key, int value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setFloatForKey(const std::string& key, float value);
    bool setBoolForKey(const std::string& key, bool value);
    bool setStringForKey(const std::string& key, const std::string& value);

    /// The document as formatted UTF-8 XML text; empty without a document.
    std::string serialize() const;

    /// Drops the document without writing it (read-only users call this before
    /// releasing, so destruction writes nothing).
    void discard();

    const std::string& getFilePath() const { return filePath_; }

protected:
    ~GameDataOperate() override;

private:
    LoadStatus loadDocument(const std::string& path, bool strict);
    LoadStatus loadArchive(std::vector<std::uint8_t> archive, bool strict);
    xmlNode* findElement(const std::string& key) const;
    bool setValue(const std::string& key, const std::string& text);
    void freeDocument();
    void rememberPath(const std::string& path);

    xmlDoc* document_ = nullptr;
    std::string entryName_;
    std::string filePath_;
    std::string password_;
};
