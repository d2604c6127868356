/*
 * Keeps an ordered list of symbols as the style's own clones, so a copied style shares no symbol
 * with the original.
 */
#include "symbols/kcp_pointstyle.h"

kcp_pointstyle::kcp_pointstyle() : KObject("kcp_pointstyle") {
    m_symbols.emplace_back(new kcp_pointsymbolelement());
}

kcp_pointstyle::kcp_pointstyle(const kcp_pointstyle& other) : KObject("kcp_pointstyle") {
    for (const KRef<kcp_pointsymbol>& symbol : other.m_symbols) {
        if (symbol) addSymbol(*symbol);
    }
}

void kcp_pointstyle::addSymbol(const kcp_pointsymbol& symbol) {
    KRef<kcp_pointsymbol> copy(symbol.clone());
    if (copy) m_symbols.push_back(std::move(copy));
}

kcp_pointsymbol* kcp_pointstyle::setSymbol(const kcp_pointsymbol& symbol) {
    if (m_symbols.empty()) return nullptr;
    // Cloned before the old symbol is detached, so a symbol that cannot be copied leaves the style
    // unchanged.
    KRef<kcp_pointsymbol> copy(symbol.clone());
    if (!copy) return nullptr;
    kcp_pointsymbol* old = m_symbols.front().detach();
    m_symbols.front() = std::move(copy);
    return old;
}

void kcp_pointstyle::clearSymbols() {
    m_symbols.clear();
}
