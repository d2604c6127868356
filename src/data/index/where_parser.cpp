/*
 * Reads a where clause by recursive descent and builds a KFieldFilter tree. clause joins
 * conjunctions by OR, conjunction joins conditions by AND, and condition reads one comparison or a
 * clause in parentheses, so AND binds tighter than OR. The methods share one position, m_at, which
 * moves forward as text is accepted. A null filter means failure; it is passed straight up, with
 * the message already in the error string.
 */
#include "data/index/where_parser.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "data/index/field_condition.h"

namespace {

// Parentheses nest at most this deep, and the filter's tree is at most this
// deep, so a hostile clause cannot exhaust the stack (reading it, testing
// it or freeing it). A chain of AND or OR is combined as a balanced tree,
// so a long chain is only as deep as the logarithm of its length.
constexpr int kMaxDepth = 64;

// The depth of the tree: 0 for a leaf.
int treeDepth(const KFieldFilter* node) {
    if (!node || node->getNodeKind() != KATTRIBUTE_INNER) return 0;
    return 1 + std::max(treeDepth(node->getChild(0)), treeDepth(node->getChild(1)));
}

// The operands combined pairwise, round after round: ((a b) (c d)) for
// four, ((a b) c) for three.
std::unique_ptr<KFieldFilter> balanced(int combine,
                                       std::vector<std::unique_ptr<KFieldFilter>> operands) {
    // Needs at least one operand, which both callers push first. A single operand comes back as it
    // is, with no inner node around it; five take three rounds, 5 to 3 to 2 to 1.
    while (operands.size() > 1) {
        std::vector<std::unique_ptr<KFieldFilter>> next;
        for (std::size_t i = 0; i + 1 < operands.size(); i += 2)
            next.push_back(
                KFieldFilter::inner(combine, std::move(operands[i]), std::move(operands[i + 1])));
        // The one left over is the last, so carrying it to the end of the next round keeps the
        // operands in written order.
        if (operands.size() % 2) next.push_back(std::move(operands.back()));
        operands = std::move(next);
    }
    return std::move(operands.front());
}

// Bytes from 0x80 up count as part of a name, so names with non-ASCII letters stay whole. The cast
// matters because isalnum is undefined for negative char values.
bool isNameByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || c == '_' || byte >= 0x80;
}

bool sameWord(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Only the word is raised to capitals, so the keyword must be passed in capitals.
        if (std::toupper(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
    }
    return true;
}

class WhereParser {
public:
    WhereParser(std::string_view text, std::string& error) : m_text(text), m_error(error) {}

    std::unique_ptr<KFieldFilter> parse() {
        std::unique_ptr<KFieldFilter> filter = clause(0);
        skipBlanks();
        // clause stops at the first thing it cannot join. In "A = 1 B = 2" that is the B, reported
        // at character 7 instead of being ignored.
        if (filter && m_at < m_text.size()) return fail("unexpected text");
        // Needed besides the limit on parentheses, because chains inside each level add depth of
        // their own.
        if (filter && treeDepth(filter.get()) > kMaxDepth)
            return fail("conditions nested too deep");
        return filter;
    }

private:
    std::unique_ptr<KFieldFilter> clause(int depth) {
        std::vector<std::unique_ptr<KFieldFilter>> operands;
        operands.push_back(conjunction(depth));
        if (!operands.back()) return nullptr;
        // "A = 1 OR B = 2 AND C = 3" becomes A or (B and C), since each operand here is a whole
        // conjunction.
        while (keyword("OR")) {
            operands.push_back(conjunction(depth));
            if (!operands.back()) return nullptr;
        }
        return balanced(0, std::move(operands));
    }

    std::unique_ptr<KFieldFilter> conjunction(int depth) {
        std::vector<std::unique_ptr<KFieldFilter>> operands;
        operands.push_back(condition(depth));
        if (!operands.back()) return nullptr;
        while (keyword("AND")) {
            operands.push_back(condition(depth));
            if (!operands.back()) return nullptr;
        }
        return balanced(1, std::move(operands));
    }

    std::unique_ptr<KFieldFilter> condition(int depth) {
        skipBlanks();
        if (m_text.substr(m_at, 1) == "(") {
            // Tested before the recursive call, so the call depth stays bounded while parsing. The
            // outermost clause has depth 0: 64 nested parentheses pass and the 65th is refused.
            if (depth >= kMaxDepth) return fail("parentheses nested too deep");
            ++m_at;
            std::unique_ptr<KFieldFilter> filter = clause(depth + 1);
            if (filter && !symbol(")")) return fail("missing )");
            return filter;
        }
        // Keywords are not reserved in this place: in "LIKE = 1" the first word is taken as a
        // field name.
        const std::string_view field = name();
        if (field.empty()) return fail("field name expected");
        const int op = comparison();
        if (op == 0) return fail("operator expected (= < > <= >= <> LIKE)");
        const std::string_view value = valueText();
        // Empty can only mean an error that valueText has already reported, because an empty text
        // still has its two quotes.
        if (value.empty()) return nullptr;
        if (op == KAO_Like && value.front() != '\'') return fail("LIKE needs a quoted text");
        return KFieldFilter::leaf(std::string(field), op, std::string(value));
    }

    int comparison() {
        skipBlanks();
        // Two-character operators first, so "<=" is not read as "<".
        if (symbol("<=")) return KAO_LessOrEqual;
        if (symbol(">=")) return KAO_GreaterOrEqual;
        if (symbol("<>")) return KAO_NotEqual;
        if (symbol("=")) return KAO_Equal;
        if (symbol("<")) return KAO_Less;
        if (symbol(">")) return KAO_Greater;
        if (keyword("LIKE")) return KAO_Like;
        return 0;
    }

    // The value as written (quotes kept); empty after an error.
    std::string_view valueText() {
        skipBlanks();
        const std::size_t start = m_at;
        if (m_at < m_text.size() && m_text[m_at] == '\'') {
            for (++m_at; m_at < m_text.size(); ++m_at) {
                if (m_text[m_at] != '\'') continue;
                // A doubled quote is part of the text, not its end. 'it''s' is returned as
                // written, all 7 characters, with both inner quotes still in it.
                if (m_at + 1 < m_text.size() && m_text[m_at + 1] == '\'') {
                    ++m_at;
                    continue;
                }
                return m_text.substr(start, ++m_at - start);
            }
            fail("unterminated text");
            return {};
        }
        // Collects a rough span, which may be something like 1-2 or 1.2.3; KIsConditionNumber then
        // decides whether it is a number.
        while (m_at < m_text.size() && (m_text[m_at] == '-' || m_text[m_at] == '.' ||
                                        std::isdigit(static_cast<unsigned char>(m_text[m_at]))))
            ++m_at;
        const std::string_view number = m_text.substr(start, m_at - start);
        // A name byte right after the digits is refused too, so 1e5 is an error and not the number
        // 1 followed by a word.
        if (!KIsConditionNumber(number) || (m_at < m_text.size() && isNameByte(m_text[m_at]))) {
            // Goes back so that the message gives the place where the value starts.
            m_at = start;
            fail("number or quoted text expected");
            return {};
        }
        return number;
    }

    std::string_view name() {
        skipBlanks();
        const std::size_t start = m_at;
        while (m_at < m_text.size() && isNameByte(m_text[m_at])) ++m_at;
        return m_text.substr(start, m_at - start);
    }

    bool symbol(std::string_view expected) {
        skipBlanks();
        // substr cuts the length at the end of the text, so a remainder that is too short simply
        // does not match.
        if (m_text.substr(m_at, expected.size()) != expected) return false;
        m_at += expected.size();
        return true;
    }

    // A keyword is a whole word: "ORDER" is not "OR".
    bool keyword(std::string_view expected) {
        skipBlanks();
        const std::size_t start = m_at;
        const std::string_view word = name();
        if (sameWord(word, expected)) return true;
        // Gives the word back for the next attempt: conjunction tries AND on an "OR", fails, and
        // clause must then find that same "OR".
        m_at = start;
        return false;
    }

    void skipBlanks() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }

    std::unique_ptr<KFieldFilter> fail(const char* what) {
        // Keeps the first message, the one nearest the cause. Positions count from 0 inside and
        // from 1 in the message.
        if (m_error.empty())
            m_error = std::string(what) + " at character " + std::to_string(m_at + 1);
        return nullptr;
    }

    // A view of the caller's text, which must outlive the parser; leaves receive their own
    // strings.
    std::string_view m_text;
    std::string& m_error;
    std::size_t m_at = 0;
};

}  // namespace

std::unique_ptr<KFieldFilter> KParseWhereClause(const char* text, std::string& error) {
    error.clear();
    // A string_view cannot be made from a null pointer, so null is answered here. An empty text
    // goes on to the parser and fails with "field name expected at character 1".
    if (!text) {
        error = "empty where clause";
        return nullptr;
    }
    return WhereParser(text, error).parse();
}
