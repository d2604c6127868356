#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "crs/wkt_text_p.h"

namespace wkt {

namespace {

constexpr std::uint32_t kNoMatch = std::numeric_limits<std::uint32_t>::max();

// Index of the first position in `positions` that is not before `from`.
std::size_t firstAtOrAfter(const std::vector<std::uint32_t>& positions, std::size_t from) {
    return std::lower_bound(positions.begin(), positions.end(), from) - positions.begin();
}

std::size_t firstIn(const std::vector<std::uint32_t>& positions, std::size_t from, std::size_t to) {
    std::size_t index = firstAtOrAfter(positions, from);
    if (index < positions.size() && positions[index] < to) return positions[index];
    return npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

Text::Text(std::string_view text) {
    // Texts too long for 32-bit positions are left empty and so read as nothing.
    if (text.size() >= kNoMatch) return;
    m_text = text;
    std::vector<std::uint32_t> open;  // indexes into m_opens of unclosed brackets
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto position = static_cast<std::uint32_t>(i);
        if (text[i] == '[') {
            open.push_back(static_cast<std::uint32_t>(m_opens.size()));
            m_opens.push_back(position);
            m_matches.push_back(kNoMatch);
        } else if (text[i] == ']') {
            m_closes.push_back(position);
            if (!open.empty()) {
                m_matches[open.back()] = position;
                open.pop_back();
            }
        } else if (text[i] == ',') {
            m_commas.push_back(position);
        }
    }
}

std::optional<Span> Text::element(std::size_t at, std::string_view keyword,
                                  int minimumOpens) const {
    if (at > m_text.size() || !m_text.substr(at).starts_with(keyword)) return std::nullopt;
    // The keyword ends with its bracket; counting from there, "[" and "]"
    // first balance at the bracket that closes it.
    const std::size_t bracket = at + keyword.size() - 1;
    const std::size_t index = firstAtOrAfter(m_opens, bracket);
    if (index >= m_opens.size() || m_opens[index] != bracket) return std::nullopt;
    const std::uint32_t close = m_matches[index];
    if (close == kNoMatch) return std::nullopt;
    const std::size_t opens = firstAtOrAfter(m_opens, close) - index;
    if (opens < static_cast<std::size_t>(minimumOpens)) return std::nullopt;
    return Span{at, std::size_t{close} + 1};
}

std::size_t Text::find(std::string_view what, std::size_t from, std::size_t to) const {
    if (from >= to || to > m_text.size()) return npos;
    const std::size_t found = m_text.substr(0, to).find(what, from);
    return found == std::string_view::npos ? npos : found;
}

std::size_t Text::findComma(std::size_t from, std::size_t to) const {
    return firstIn(m_commas, from, to);
}

std::size_t Text::findClose(std::size_t from, std::size_t to) const {
    return firstIn(m_closes, from, to);
}

bool Text::hasOpen(std::size_t from, std::size_t to) const {
    return firstIn(m_opens, from, to) != npos;
}

std::optional<std::string> readName(const Text& text, Span span, std::string_view keyword) {
    const std::size_t quote = span.begin + keyword.size();
    if (quote >= span.end || text.view()[quote] != '"') return std::nullopt;
    const std::size_t comma = text.findComma(quote, span.end);
    // The character before the comma is the closing quote and is dropped.
    if (comma == npos || comma < quote + 2) return std::nullopt;
    // A bracket inside a name means the element is broken (and would let
    // nested elements share one long name).
    if (text.hasOpen(quote, comma)) return std::nullopt;
    return std::string(text.view().substr(quote + 1, comma - 1 - (quote + 1)));
}

std::optional<double> readNumber(const Text& text, std::size_t from, std::size_t to) {
    std::string_view field = text.view().substr(0, to).substr(std::min(from, to));
    while (!field.empty() && isBlank(field.front())) field.remove_prefix(1);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end == field.data() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<NamedValue> readNamedValue(const Text& text, std::size_t at,
                                         std::string_view keyword) {
    const std::optional<Span> span = text.element(at, keyword, 1);
    if (!span) return std::nullopt;
    std::optional<std::string> name = readName(text, *span, keyword);
    if (!name) return std::nullopt;
    const std::size_t comma = text.findComma(span->begin, span->end);
    const std::optional<double> value = readNumber(text, comma + 1, span->end);
    if (!value) return std::nullopt;
    return NamedValue{std::move(*name), *value};
}

std::string formatFixed(double value, int decimals) {
    // Room for the 309 integer digits of the largest double, sign, point and
    // decimals.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return std::string();
    return std::string(buffer, end);
}

}  // namespace wkt
