#include "engine/content/JsonText.h"

#include <vector>

namespace engine {

namespace {
// Builds the value like the library's own reader, and keeps the path to where it is, so a
// failure can say where; refuses nesting past the limit.
class LocatingReader {
public:
    explicit LocatingReader(Json& root) : dom_(root, false) {}

    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return Value() && dom_.number_float(v, s);
    }
    bool string(Json::string_t& v) { return Value() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return Value() && dom_.binary(v); }
    bool start_object(std::size_t n) { return Value() && Open(false) && dom_.start_object(n); }
    bool key(Json::string_t& k) {
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Value() && Open(true) && dom_.start_array(n); }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        std::string what = e.what();
        // The library's id prefix ("[json.exception.parse_error.101] ") says nothing to a person.
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        // The library quotes the whole bad token ("last read: '...'"), however long it is.
        error_ = "malformed JSON: " + Excerpt(what, 200);
        // A syntax error's line and column say where better than a path into a half-read value;
        // a number out of range is best named by where it sits.
        located_ = e.id == 406;
        return false;
    }

    const std::string& error() const { return error_; }
    // Where the failure is, "" when the message itself says.
    std::string Where() const { return located_ ? Path() : ""; }
    std::string Path() const {
        std::string p = "$";
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const bool open = i + 1 < frames_.size();  // an element of f is being read
            if (f.array) {
                if (f.count > 0 || !open) p += "[" + std::to_string(open ? f.count - 1 : f.count) + "]";
            } else if (f.key) {
                p += "." + Excerpt(*f.key, 40);
            }
        }
        return p;
    }

private:
    struct Frame {
        bool array = false;
        size_t count = 0;  // elements started (arrays)
        std::optional<std::string> key;
    };
    // Every value counts as an element of the array it is in.
    bool Value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
        return true;
    }
    bool Open(bool array) {
        if (static_cast<int>(frames_.size()) >= kMaxJsonDepth) {
            error_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " arrays and objects";
            located_ = true;
            return false;
        }
        frames_.push_back(Frame{array, 0, std::nullopt});
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::vector<Frame> frames_;
    std::string error_;
    bool located_ = false;
};
}  // namespace

Json ParseJson(const std::string& text, const std::string& file) {
    Json root;
    LocatingReader reader(root);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &reader);
    } catch (const Json::exception& e) {
        // Not expected with a reader that reports instead of throwing; kept so no library
        // failure can escape as anything but a content error.
        throw ContentError(file, reader.Path(), std::string("malformed JSON: ") + e.what());
    }
    if (!ok) throw ContentError(file, reader.Where(), reader.error().empty() ? "malformed JSON" : reader.error());
    return root;
}

std::optional<Json> TryParseJson(const std::string& text, std::string& error) {
    try {
        return ParseJson(text, "");
    } catch (const ContentError& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::string Excerpt(const std::string& text, size_t max) {
    if (text.size() <= max) return text;
    // Back off to a character boundary so the cut never splits a UTF-8 sequence.
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

std::string Excerpt(const Json& j, size_t max) {
    // Strings dumped may hold bytes a person typed badly; replace rather than throw.
    if (j.is_string() && j.get_ref<const std::string&>().size() > max * 4)
        return Excerpt(Json(j.get_ref<const std::string&>().substr(0, max * 2)).dump(-1, ' ', false,
                                                                                      Json::error_handler_t::replace),
                       max);
    if (j.is_structured() && j.size() > max) {
        // Dumping a huge array only to cut it wastes time; the start is what a person needs.
        Json head = j.is_array() ? Json::array() : Json::object();
        size_t n = 0;
        for (auto it = j.begin(); it != j.end() && n < max; ++it, ++n) {
            if (j.is_array())
                head.push_back(*it);
            else
                head[it.key()] = *it;
        }
        return Excerpt(head.dump(-1, ' ', false, Json::error_handler_t::replace), max);
    }
    return Excerpt(j.dump(-1, ' ', false, Json::error_handler_t::replace), max);
}

}  // namespace engine
