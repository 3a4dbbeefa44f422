#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// The traditional PKWARE zip encryption ("ZipCrypto"), as Info-ZIP, Python's
/// zipfile and every common unzip tool read it.
///
/// The system minizip cannot be relied on for it (some builds leave
/// decryption out, and some compute the keys from a mis-sized CRC table), so
/// zipUtility encrypts and decrypts the entry bytes itself and lets minizip
/// handle only the archive structure.
///
/// Each encrypted entry starts with a 12-byte header: 11 random bytes and a
/// check byte, the CRC's high byte (or, for entries with a data descriptor,
/// the high byte of the DOS time), which tells a wrong password from a right
/// one with a chance of 1 in 256 of a false match.
class ZipCrypto {
public:
    static constexpr std::size_t kHeaderSize = 12;

    /// Keys initialised from password.
    explicit ZipCrypto(const std::string& password);

    /// Encrypts (or decrypts) length bytes in place, continuing the key stream.
    void encrypt(std::uint8_t* bytes, std::size_t length);
    void decrypt(std::uint8_t* bytes, std::size_t length);

    /// Writes a fresh encrypted header for an entry whose CRC-32 is crc into header.
    void makeHeader(std::uint8_t (&header)[kHeaderSize], std::uint32_t crc);

private:
    void updateKeys(std::uint8_t plain);
    std::uint8_t streamByte() const;

    std::uint32_t keys_[3];
};
