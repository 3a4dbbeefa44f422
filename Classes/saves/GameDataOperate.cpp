#include "saves/GameDataOperate.h"

#include "saves/zipUtility.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

#include <libxml/chvalid.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>

#include "engine/runtime/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const xmlChar* asXml(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// A DOCTYPE is the only way to declare entities, so refusing it at the first
// sight stops entity expansion ("billion laughs") and external DTD fetches alike.
void refuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
}

xmlDoc* parseDocument(const std::uint8_t* text, std::size_t size, const std::string& baseName, bool strict)
{
    if (size > zipUtility::kMaxEntrySize) {
        return nullptr;
    }
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser) {
        return nullptr;
    }
    // The writer keeps every document within zipUtility::kMaxEntrySize, so the
    // parser's own text limit (about 10 MB) is lifted to read all it writes;
    // without a DTD nothing can expand past the input.
    bool sawDoctype = false;
    parser->_private = &sawDoctype;
    parser->sax->internalSubset = refuseDoctype;
    xmlDoc* document = xmlCtxtReadMemory(parser, reinterpret_cast<const char*>(text), static_cast<int>(size),
                                         baseName.c_str(), "utf-8",
                                         (strict ? 0 : XML_PARSE_RECOVER) | XML_PARSE_NONET | XML_PARSE_HUGE |
                                             XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeParserCtxt(parser);
    if (sawDoctype) {
        MW_LOGE("save document %s refused: it declares a DTD", baseName.c_str());
        xmlFreeDoc(document);
        return nullptr;
    }
    return document;
}

// The shape this class writes: "Root" without a namespace, holding elements
// without namespaces whose content is text. Anything else (an XInclude, nested
// elements, entity references) was not written by a save.
bool hasSaveShape(const xmlDoc* document)
{
    const xmlNode* root = xmlDocGetRootElement(document);
    if (!root || root->ns || xmlStrcmp(root->name, BAD_CAST "Root") != 0) {
        return false;
    }
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (child->type == XML_COMMENT_NODE || (child->type == XML_TEXT_NODE && xmlIsBlankNode(child))) {
            continue;
        }
        if (child->type != XML_ELEMENT_NODE || child->ns || child->properties) {
            return false;
        }
        for (const xmlNode* text = child->children; text; text = text->next) {
            if (text->type != XML_TEXT_NODE && text->type != XML_CDATA_SECTION_NODE && text->type != XML_COMMENT_NODE) {
                return false;
            }
        }
    }
    return true;
}

// Reads the whole archive once, bounded and without blocking, so that what
// cannot be read for a reason other than its bytes (permissions, a folder or
// a FIFO at the name, an I/O error) is told apart from a damaged file.
GameDataOperate::LoadStatus readArchive(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    using Read = mw::FileUtils::ReadStatus;
    switch (mw::FileUtils::readRegularFile(path, zipUtility::kMaxArchiveBytes, bytes)) {
    case Read::Read:
        return GameDataOperate::LoadStatus::Loaded;
    case Read::Missing:
        return GameDataOperate::LoadStatus::Missing;
    case Read::TooLarge:
        // Larger than any save the writer makes: it does not load, like any damaged copy.
        return GameDataOperate::LoadStatus::Damaged;
    case Read::NotRegular:
    case Read::Unreadable:
        break;
    }
    return GameDataOperate::LoadStatus::Unreadable;
}

bool isValidKey(const std::string& key)
{
    return !key.empty() && key.find('\0') == std::string::npos && xmlValidateNCName(asXml(key), 0) == 0;
}

// Decodes the UTF-8 sequence at text[at] into c and moves at past it; false
// for anything RFC 3629 does not allow (a stray continuation byte, an
// overlong form, a surrogate, a code point past U+10FFFF, a cut sequence).
// libxml2's own decoder takes a continuation byte for the start of a
// sequence, and a document holding one does not load again.
bool nextUtf8(const std::string& text, std::size_t& at, int& c)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    if (text.size() - at - 1 < more) {
        return false;
    }
    for (std::size_t i = 1; i <= more; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return false;
        }
        c = (c << 6) | (next & 0x3F);
    }
    at += 1 + more;
    return true;
}

// XML text is UTF-8 made of XML characters only: a stray Latin-1 byte would be
// written as is and leave a file no strict reader accepts, and a control
// character would be dropped by the serialiser without a word.
bool isValidText(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        int c = 0;
        if (!nextUtf8(text, at, c) || !xmlIsCharQ(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

GameDataOperate::GameDataOperate() = default;

GameDataOperate::~GameDataOperate()
{
    flush();
    freeDocument();
}

void GameDataOperate::freeDocument()
{
    if (document_) {
        xmlFreeDoc(document_);
        document_ = nullptr;
    }
}

void GameDataOperate::discard()
{
    freeDocument();
}

void GameDataOperate::rememberPath(const std::string& path)
{
    filePath_ = path;
    const std::size_t slash = path.find_last_of('/');
    entryName_ = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool GameDataOperate::openFileWithAppID(const std::string& path, const std::string& appID, bool createIfMissing)
{
    const LoadStatus status = loadFile(path, appID, false);
    if (status == LoadStatus::Loaded) {
        return true;
    }
    return createIfMissing && status == LoadStatus::Missing && createDefaultXMLDoc();
}

bool GameDataOperate::openXMLFile(const std::string& path)
{
    if (path.empty()) {
        MW_ASSERT(false, "Invalid filename for xml file");
        return false;
    }
    if (!isFileExist(path)) {
        return false;
    }
    return loadDocument(path, false) == LoadStatus::Loaded;
}

GameDataOperate::LoadStatus GameDataOperate::loadFile(const std::string& path, const std::string& appID, bool strict)
{
    if (path.empty()) {
        MW_ASSERT(false, "Invalid filename for game data");
        return LoadStatus::Unreadable;
    }
    if (appID.empty()) {
        MW_ASSERT(false, "Invalid app id");
        return LoadStatus::Unreadable;
    }
    std::printf("%s\n", path.c_str());
    rememberPath(path);
    password_ = appID;
    return loadDocument(path, strict);
}

GameDataOperate::LoadStatus GameDataOperate::loadDocument(const std::string& path, bool strict)
{
    freeDocument();
    std::vector<std::uint8_t> file;
    const LoadStatus readable = readArchive(path, file);
    if (readable != LoadStatus::Loaded) {
        return readable;
    }
    return loadArchive(std::move(file), strict);
}

GameDataOperate::LoadStatus GameDataOperate::loadData(std::vector<std::uint8_t> archive, const std::string& appID,
                                                      bool strict)
{
    freeDocument();
    if (appID.empty()) {
        MW_ASSERT(false, "Invalid app id");
        return LoadStatus::Damaged;
    }
    password_ = appID;
    return loadArchive(std::move(archive), strict);
}

GameDataOperate::LoadStatus GameDataOperate::loadArchive(std::vector<std::uint8_t> archive, bool strict)
{
    mw::RefPtr<zipUtility> zip = mw::RefPtr<zipUtility>::adopt(new zipUtility());
    std::vector<std::uint8_t> bytes;
    const bool unzipped = zip->unzipOpenData(std::move(archive), password_.c_str()) && zip->unzipFileToMemory(bytes);
    zip->unzipCloseFile();
    return unzipped ? loadText(bytes.data(), bytes.size(), strict) : LoadStatus::Damaged;
}

GameDataOperate::LoadStatus GameDataOperate::loadText(const std::uint8_t* text, std::size_t size, bool strict)
{
    freeDocument();
    document_ = parseDocument(text, size, entryName_, strict);
    if (!isValidateXML() || (strict && !hasSaveShape(document_))) {
        freeDocument();
        return LoadStatus::Damaged;
    }
    return LoadStatus::Loaded;
}

bool GameDataOperate::createDefaultXMLDoc()
{
    freeDocument();
    document_ = xmlNewDoc(BAD_CAST "1.0");
    if (!document_) {
        MW_LOGE("can not create xml doc");
        return false;
    }
    xmlNode* root = xmlNewDocNode(document_, nullptr, BAD_CAST "Root", nullptr);
    if (!root) {
        MW_LOGE("can not create root node");
        return false;
    }
    xmlDocSetRootElement(document_, root);
    return true;
}

bool GameDataOperate::isValidateXML() const
{
    return document_ && xmlDocGetRootElement(document_);
}

bool GameDataOperate::isFileExist(const std::string& path)
{
    return mw::FileUtils::statusOf(path).readable;
}

std::string GameDataOperate::serialize() const
{
    if (!document_) {
        return {};
    }
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(document_, &text, &size, "UTF-8", 1);
    std::string result = text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                              : std::string();
    xmlFree(text);
    return result;
}

bool GameDataOperate::flush()
{
    if (!document_) {
        return false;
    }
    const std::string text = serialize();
    mw::RefPtr<zipUtility> archive = mw::RefPtr<zipUtility>::adopt(new zipUtility());
    if (!archive->createZipFile(filePath_, password_.c_str())) {
        return false;
    }
    const bool added = archive->addFileToZipWithMemory(text.data(), text.size(), entryName_);
    const bool closed = archive->closeZipFile();
    if (!added || !closed) {
        std::printf("fail save to zip file\n");
        return false;
    }
    return true;
}

bool GameDataOperate::saveFileTo(const std::string& path)
{
    rememberPath(path);
    return flush();
}

xmlNode* GameDataOperate::findElement(const std::string& key) const
{
    xmlNode* root = document_ ? xmlDocGetRootElement(document_) : nullptr;
    if (!root) {
        MW_LOGE("read root node error");
        return nullptr;
    }
    for (xmlNode* child = root->children; child; child = child->next) {
        // Only elements: whitespace and comments must not answer to keys named "text" or "comment".
        if (child->type == XML_ELEMENT_NODE && key == reinterpret_cast<const char*>(child->name)) {
            return child;
        }
    }
    return nullptr;
}

bool GameDataOperate::hasKey(const std::string& key) const
{
    return findElement(key) != nullptr;
}

std::string GameDataOperate::getStringForKey(const std::string& key, const std::string& defaultValue) const
{
    xmlNode* element = findElement(key);
    if (!element) {
        return defaultValue;
    }
    xmlChar* content = xmlNodeGetContent(element);
    std::string value = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return value;
}

int GameDataOperate::getIntegerForKey(const std::string& key, int defaultValue) const
{
    if (!hasKey(key)) {
        return defaultValue;
    }
    const std::string text = getStringForKey(key, std::string());
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

double GameDataOperate::getDoubleForKey(const std::string& key, double defaultValue) const
{
    if (!hasKey(key)) {
        return defaultValue;
    }
    return std::strtod(getStringForKey(key, std::string()).c_str(), nullptr);
}

float GameDataOperate::getFloatForKey(const std::string& key, float defaultValue) const
{
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

bool GameDataOperate::getBoolForKey(const std::string& key, bool defaultValue) const
{
    if (!hasKey(key)) {
        return defaultValue;
    }
    return getStringForKey(key, std::string()) == "true";
}

bool GameDataOperate::setValue(const std::string& key, const std::string& text)
{
    if (!isValidKey(key)) {
        MW_LOGE("refused key \"%s\": not a valid XML element name", key.c_str());
        return false;
    }
    if (!isValidText(text)) {
        MW_LOGE("refused value for key \"%s\": not UTF-8 text of XML characters", key.c_str());
        return false;
    }
    xmlNode* element = findElement(key);
    const bool added = element == nullptr;
    std::string previous;
    if (added) {
        xmlNode* root = document_ ? xmlDocGetRootElement(document_) : nullptr;
        if (!root) {
            return false;
        }
        element = xmlNewDocNode(document_, nullptr, asXml(key), nullptr);
        xmlAddChild(root, element);
    } else {
        previous = getStringForKey(key, std::string());
    }
    // Clearing and adding raw text keeps '&' and '<' literal (escaped on output).
    xmlNodeSetContent(element, nullptr);
    xmlNodeAddContent(element, asXml(text));
    // A document the archive would not take could never be saved or read back.
    if (serialize().size() > zipUtility::kMaxEntrySize) {
        MW_LOGE("refused value for key \"%s\": the document would pass %zu bytes", key.c_str(),
                zipUtility::kMaxEntrySize);
        if (added) {
            xmlUnlinkNode(element);
            xmlFreeNode(element);
        } else {
            xmlNodeSetContent(element, nullptr);
            xmlNodeAddContent(element, asXml(previous));
        }
        return false;
    }
    return true;
}

bool GameDataOperate::setIntegerForKey(const std::string& key, int value)
{
    return setValue(key, mw::formatString("%d", value));
}

bool GameDataOperate::setDoubleForKey(const std::string& key, double value)
{
    return setValue(key, mw::formatString("%f", value));
}

bool GameDataOperate::setFloatForKey(const std::string& key, float value)
{
    return setDoubleForKey(key, static_cast<double>(value));
}

bool GameDataOperate::setBoolForKey(const std::string& key, bool value)
{
    return setValue(key, value ? "true" : "false");
}

bool GameDataOperate::setStringForKey(const std::string& key, const std::string& value)
{
    return setValue(key, value);
}
