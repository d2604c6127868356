#pragma once
// Private help for reading and writing WKT elements.
//
// A text is scanned once for its brackets and commas; every element read
// from it afterwards finds its extent, name and numbers by looking these
// positions up instead of rescanning. Reading a malformed text with many
// unclosed or nested elements therefore stays close to linear in its length
// instead of quadratic.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wkt {

constexpr std::size_t npos = std::string_view::npos;

// One element inside a text: from the first letter of its keyword to one
// past its closing bracket.
struct Span {
    std::size_t begin;
    std::size_t end;
};

class Text {
public:
    explicit Text(std::string_view text);

    std::string_view view() const { return m_text; }

    // The element starting at `at` with `keyword` (for example "UNIT["), when
    // it passes the bracket check: counting "[" and "]" from its start until
    // they are equal must end inside the text and see at least
    // `minimumOpens` "[".
    std::optional<Span> element(std::size_t at, std::string_view keyword, int minimumOpens) const;

    // First position of `what` in [from, to), or npos.
    std::size_t find(std::string_view what, std::size_t from, std::size_t to) const;
    std::size_t findComma(std::size_t from, std::size_t to) const;
    std::size_t findClose(std::size_t from, std::size_t to) const;
    // Whether an opening bracket lies in [from, to).
    bool hasOpen(std::size_t from, std::size_t to) const;

private:
    std::string_view m_text;
    // Positions are kept as 32-bit values; longer texts are refused whole.
    std::vector<std::uint32_t> m_opens;
    std::vector<std::uint32_t> m_matches;  // closing bracket of each opening one
    std::vector<std::uint32_t> m_closes;
    std::vector<std::uint32_t> m_commas;
};

// The name of the element `span` whose keyword is `keyword`: from after the
// quote that follows the keyword up to one character before the element's
// first comma.
std::optional<std::string> readName(const Text& text, Span span, std::string_view keyword);

// A finite number at the start of text[from, to), after blanks; nothing when
// no number is there or it does not fit a double.
std::optional<double> readNumber(const Text& text, std::size_t from, std::size_t to);

// The name and the single number of a "KEYWORD[\"name\",number]" element.
struct NamedValue {
    std::string name;
    double value;
};
std::optional<NamedValue> readNamedValue(const Text& text, std::size_t at,
                                         std::string_view keyword);

// `value` with `decimals` digits after the point, as C's "%.*f" writes it in
// the "C" locale, whatever locale the process runs in.
std::string formatFixed(double value, int decimals);

}  // namespace wkt
