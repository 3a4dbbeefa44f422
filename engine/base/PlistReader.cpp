#include "engine/base/PlistReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/FileUtils.h"

namespace mw {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool nameIs(const xmlNode* node, const char* name)
{
    return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool isValidInteger(const std::string& text)
{
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const bool hex = text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hex) {
        i += 2;
    }
    if (i >= text.size()) {
        return false;
    }
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!(hex ? std::isxdigit(c) : std::isdigit(c))) {
            return false;
        }
    }
    return true;
}

bool isValidReal(const std::string& text)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// Base64 text without blanks; false when a character does not belong.
bool compactBase64(const std::string& text, std::string& out)
{
    out.clear();
    for (char c : text) {
        if (isBlank(c)) {
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '+' || c == '/' || c == '=')) {
            return false;
        }
        out.push_back(c);
    }
    return true;
}

class TreeReader {
public:
    std::string error;

    RefPtr<Ref> readDocument(xmlDoc* doc)
    {
        if (doc->intSubset && doc->intSubset->children) {
            return fail("document declares an internal DTD subset");
        }
        const xmlNode* root = xmlDocGetRootElement(doc);
        if (!root || !nameIs(root, "plist")) {
            return fail("root element is not <plist>");
        }
        const xmlNode* value = nullptr;
        for (const xmlNode* child = root->children; child; child = child->next) {
            if (!skippable(child)) {
                if (child->type != XML_ELEMENT_NODE || value) {
                    return fail("<plist> must hold exactly one value");
                }
                value = child;
            }
        }
        if (!value) {
            return fail("<plist> holds no value");
        }
        return readValue(value);
    }

private:
    RefPtr<Ref> fail(std::string reason)
    {
        if (error.empty()) {
            error = std::move(reason);
        }
        return nullptr;
    }

    // Blank text, comments and processing instructions between elements.
    bool skippable(const xmlNode* node)
    {
        if (node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE) {
            return true;
        }
        if (node->type == XML_TEXT_NODE) {
            return trimmed(reinterpret_cast<const char*>(node->content)).empty();
        }
        return false;
    }

    // The character data of a leaf element; false when it holds elements or entity references.
    bool leafText(const xmlNode* element, std::string& text)
    {
        text.clear();
        for (const xmlNode* child = element->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                text += reinterpret_cast<const char*>(child->content);
            } else if (child->type != XML_COMMENT_NODE && child->type != XML_PI_NODE) {
                error = formatString("<%s> holds markup", reinterpret_cast<const char*>(element->name));
                return false;
            }
        }
        return true;
    }

    RefPtr<Ref> readValue(const xmlNode* node)
    {
        if (node->type != XML_ELEMENT_NODE) {
            return fail("unexpected content where a value belongs");
        }
        if (nameIs(node, "dict")) {
            return readDict(node);
        }
        if (nameIs(node, "array")) {
            return readArray(node);
        }
        std::string text;
        if (!leafText(node, text)) {
            return nullptr;
        }
        if (nameIs(node, "string")) {
            return RefPtr<Ref>::adopt(new String(std::move(text)));
        }
        if (nameIs(node, "true") || nameIs(node, "false")) {
            if (!trimmed(text).empty()) {
                return fail("<true/> and <false/> must be empty");
            }
            return RefPtr<Ref>::adopt(new String(nameIs(node, "true") ? "1" : "0"));
        }
        const std::string value = trimmed(text);
        if (nameIs(node, "integer")) {
            if (!isValidInteger(value)) {
                return fail("<integer> holds \"" + value + "\"");
            }
            return RefPtr<Ref>::adopt(new String(value));
        }
        if (nameIs(node, "real")) {
            if (!isValidReal(value)) {
                return fail("<real> holds \"" + value + "\"");
            }
            return RefPtr<Ref>::adopt(new String(value));
        }
        if (nameIs(node, "date")) {
            return RefPtr<Ref>::adopt(new String(value));
        }
        if (nameIs(node, "data")) {
            std::string compact;
            if (!compactBase64(text, compact)) {
                return fail("<data> is not base64");
            }
            return RefPtr<Ref>::adopt(new String(std::move(compact)));
        }
        return fail(formatString("unknown element <%s>", reinterpret_cast<const char*>(node->name)));
    }

    RefPtr<Ref> readDict(const xmlNode* node)
    {
        RefPtr<Dictionary> dict = RefPtr<Dictionary>::adopt(new Dictionary());
        const xmlNode* child = node->children;
        while (true) {
            while (child && skippable(child)) {
                child = child->next;
            }
            if (!child) {
                break;
            }
            if (child->type != XML_ELEMENT_NODE || !nameIs(child, "key")) {
                return fail("<dict> entry does not start with <key>");
            }
            std::string key;
            if (!leafText(child, key)) {
                return nullptr;
            }
            child = child->next;
            while (child && skippable(child)) {
                child = child->next;
            }
            if (!child) {
                return fail("<key>" + key + "</key> has no value");
            }
            RefPtr<Ref> value = readValue(child);
            if (!value) {
                return nullptr;
            }
            dict->setObject(value.get(), key);
            child = child->next;
        }
        return RefPtr<Ref>(dict.get());
    }

    RefPtr<Ref> readArray(const xmlNode* node)
    {
        RefPtr<Array> array = RefPtr<Array>::adopt(new Array());
        for (const xmlNode* child = node->children; child; child = child->next) {
            if (skippable(child)) {
                continue;
            }
            RefPtr<Ref> value = readValue(child);
            if (!value) {
                return nullptr;
            }
            array->addObject(value.get());
        }
        return RefPtr<Ref>(array.get());
    }
};

} // namespace

RefPtr<Ref> PlistReader::parse(const std::uint8_t* data, std::size_t size, std::string* error)
{
    // libxml2 must be initialised once before parsers run on several threads.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    auto report = [error](std::string reason) {
        if (error) {
            *error = std::move(reason);
        }
        return RefPtr<Ref>();
    };
    if (!data || size == 0) {
        return report("empty document");
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        return report("document too large");
    }
    xmlParserCtxt* context = xmlNewParserCtxt();
    if (!context) {
        return report("out of memory");
    }
    // No NOENT (no entity substitution), no DTDLOAD/DTDATTR/DTDVALID, no network.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    xmlDoc* doc = xmlCtxtReadMemory(context, reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr,
                                    nullptr, options);
    RefPtr<Ref> result;
    if (!doc || !context->wellFormed) {
        const xmlError* last = xmlCtxtGetLastError(context);
        std::string reason = last && last->message ? trimmed(last->message) : std::string("not well-formed XML");
        if (last) {
            reason = formatString("line %d: %s", last->line, reason.c_str());
        }
        report(std::move(reason));
    } else {
        TreeReader reader;
        result = reader.readDocument(doc);
        if (!result) {
            report(reader.error);
        }
    }
    if (doc) {
        xmlFreeDoc(doc);
    }
    xmlFreeParserCtxt(context);
    return result;
}

RefPtr<Ref> PlistReader::parse(const std::string& text, std::string* error)
{
    return parse(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

RefPtr<Ref> PlistReader::readFile(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        MW_LOGE("property list \"%s\" not found", path.c_str());
        return nullptr;
    }
    const std::vector<std::uint8_t> data = FileUtils::getInstance()->getDataFromFile(fullPath, kMaxFileBytes);
    std::string error;
    RefPtr<Ref> root = parse(data.data(), data.size(), &error);
    if (!root) {
        MW_LOGE("property list \"%s\" rejected: %s", fullPath.c_str(), error.c_str());
    }
    return root;
}

RefPtr<Dictionary> PlistReader::readDictionaryFile(const std::string& path)
{
    RefPtr<Ref> root = readFile(path);
    auto* dict = dynamic_cast<Dictionary*>(root.get());
    if (root && !dict) {
        MW_LOGE("property list \"%s\" is not a dictionary at its top level", path.c_str());
    }
    return RefPtr<Dictionary>(dict);
}

} // namespace mw
