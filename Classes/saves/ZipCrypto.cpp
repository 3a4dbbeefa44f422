#include "saves/ZipCrypto.h"

#include "engine/runtime/RandomStreams.h"

#include <zlib.h>


namespace {

std::uint32_t crcByte(std::uint32_t crc, std::uint8_t byte)
{
    return static_cast<std::uint32_t>(get_crc_table()[(crc ^ byte) & 0xffu]) ^ (crc >> 8);
}

} // namespace

ZipCrypto::ZipCrypto(const std::string& password) : keys_{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (char c : password) {
        updateKeys(static_cast<std::uint8_t>(c));
    }
}

void ZipCrypto::updateKeys(std::uint8_t plain)
{
    keys_[0] = crcByte(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xffu)) * 134775813u + 1u;
    keys_[2] = crcByte(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
}

std::uint8_t ZipCrypto::streamByte() const
{
    const std::uint32_t temp = (keys_[2] & 0xffffu) | 2u;
    return static_cast<std::uint8_t>((temp * (temp ^ 1u)) >> 8);
}

void ZipCrypto::encrypt(std::uint8_t* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t plain = bytes[i];
        bytes[i] = plain ^ streamByte();
        updateKeys(plain);
    }
}

void ZipCrypto::decrypt(std::uint8_t* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] ^= streamByte();
        updateKeys(bytes[i]);
    }
}

void ZipCrypto::makeHeader(std::uint8_t (&header)[kHeaderSize], std::uint32_t crc)
{
    // The header only has to differ between archives; the save layer's own
    // stream (seeded once) makes that cheap and a seeded run reproducible.
    mw::RandomStream& random = mw::RandomStreams::stream(mw::RandomConsumer::SaveHeaders);
    std::uint64_t bits = random.next();
    for (std::size_t i = 0; i < kHeaderSize - 2; ++i) {
        if (i == sizeof bits) {
            bits = random.next();
        }
        header[i] = static_cast<std::uint8_t>(bits >> (8 * (i % sizeof bits)));
    }
    header[kHeaderSize - 2] = static_cast<std::uint8_t>(crc >> 16);
    header[kHeaderSize - 1] = static_cast<std::uint8_t>(crc >> 24);
    encrypt(header, kHeaderSize);
}
