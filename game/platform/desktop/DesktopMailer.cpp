/*
 * Percent-encodes the address, subject and body one by one before joining them into a mailto: URL,
 * so the only "?" and "&" left are the separators written here, then starts the handler with that
 * URL as its single argument.
 */
#include "game/platform/desktop/DesktopMailer.h"

#include "engine/base/Log.h"

namespace qm {

bool DesktopMailer::open(const std::string& subject, const std::string& body) {
    const std::string url = mailtoUrl(address_, subject, body);
    if (!launcher_.launch(handler_, {url})) {
        log("### desktop host: no mail handler for %s ###", url.c_str());
        return false;
    }
    return true;
}

std::string DesktopMailer::mailtoUrl(std::string_view address, std::string_view subject,
                                     std::string_view body) {
    // The "@" stays bare in the address only; in a subject or body it becomes %40.
    return "mailto:" + percentEncoded(address, "@") + "?subject=" + percentEncoded(subject) +
           "&body=" + percentEncoded(body);
}

std::string DesktopMailer::percentEncoded(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that a byte of a UTF-8 character indexes kHex from 0 to 15: 0xC3 gives "C"
        // from its high half and "3" from its low half, hence "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alphanumeric || c == '-' || c == '.' || c == '_' || c == '~' ||
            keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0Fu];
        }
    }
    return out;
}

}  // namespace qm
