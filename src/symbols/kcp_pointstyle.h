#pragma once
// kcp_pointstyle: the point symbols drawn, in order, at a point feature.

#include <vector>

#include "kcp/kref.h"
#include "symbols/kcp_pointsymbol.h"

class kcp_pointstyle : public KObject {
public:
    // Exactly one symbol: a default kcp_pointsymbolelement.
    kcp_pointstyle();
    // Starts empty and adds a clone of every symbol of the other style.
    kcp_pointstyle(const kcp_pointstyle& other);
    ~kcp_pointstyle() override = default;

    // Appends a clone of the symbol (nothing when it cannot be cloned).
    void addSymbol(const kcp_pointsymbol& symbol);
    // Replaces the first symbol by a clone and hands the old one back, owned
    // by the caller; an empty style stays empty and answers none.
    kcp_pointsymbol* setSymbol(const kcp_pointsymbol& symbol);
    void clearSymbols();
    // The number of symbols (the design's symbol count).
    int getSymbolNum() const { return static_cast<int>(m_symbols.size()); }

    std::vector<KRef<kcp_pointsymbol>> m_symbols;
};
