/*
 * Keeps an error handler installed for the object's lifetime and gathers each distinct message
 * once, in order of arrival. The destructor pops without naming a handler, so nested collectors
 * must end in reverse order of creation.
 */
#include "common/engine_errors.h"

#include "kcp/kcp_error.h"

CEngineErrors::CEngineErrors() { KCPPushErrorHandlerEx(&CEngineErrors::collect, this); }

CEngineErrors::~CEngineErrors() { KCPPopErrorHandler(); }

QString CEngineErrors::text(const QString& fallback) const {
    return m_messages.isEmpty() ? fallback : m_messages.join(QStringLiteral("\n"));
}

void CEngineErrors::collect(int eclass, int, const char* message) {
    if (eclass < KCE_Warning || !message) return;
    // A static callback has no object of its own; this is the pointer the constructor pushed.
    auto* self = static_cast<CEngineErrors*>(KCPGetErrorHandlerUserData());
    const QString text = QString::fromLocal8Bit(message).trimmed();
    if (self && !text.isEmpty() && !self->m_messages.contains(text)) self->m_messages << text;
}
