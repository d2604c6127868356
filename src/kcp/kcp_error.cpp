/*
 * Records errors in a per-thread context, which also holds that thread's stack of handlers, and
 * hands each message to a single handler. The process-wide handler and its user data are shared by
 * all threads and set under g_errorMutex. errorContext creates the context on first use; popping,
 * setting the process-wide handler and fetching user data go through existingContext instead,
 * which leaves a thread without a context as it is. A fatal error aborts the process once the
 * handler returns.
 */
#include "kcp/kcp_error.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "kcp/kcp_conv.h"
#include "kcp/kcp_error_p.h"
#include "kcp/kcp_mutex.h"
#include "kcp/kcp_tls.h"

namespace {

struct HandlerNode {
    HandlerNode* next;
    void* userData;
    KCPErrorHandler handler;
};

struct ErrorContext {
    int lastErrorNo = 0;
    int lastErrorType = 0;
    HandlerNode* handlers = nullptr;
    char message[KCP_ERROR_MESSAGE_CAPACITY] = {};
};

KCPMutex* g_errorMutex = nullptr;
KCPErrorHandler g_handler = KCPDefaultErrorHandler;
void* g_handlerUserData = nullptr;
std::atomic<bool> g_inEmergency{false};

// Also frees the nodes still pushed when the context goes; the user data they point to is not
// owned here and is left alone.
void releaseErrorContext(void* value) {
    auto* context = static_cast<ErrorContext*>(value);
    while (context->handlers) {
        HandlerNode* next = context->handlers->next;
        delete context->handlers;
        context->handlers = next;
    }
    delete context;
}

ErrorContext* existingContext() {
    return static_cast<ErrorContext*>(KCPGetTLS(KCP_TLS_ERROR_CONTEXT));
}

// Never null: when the memory cannot be had, KCPEmergencyError ends the process.
ErrorContext* errorContext() {
    ErrorContext* context = existingContext();
    if (!context) {
        context = new (std::nothrow) ErrorContext;
        if (!context) KCPEmergencyError("Out of memory creating the error context.");
        KCPSetTLSWithFreeFunc(KCP_TLS_ERROR_CONTEXT, context, releaseErrorContext);
    }
    return context;
}

void pushHandler(KCPErrorHandler handler, void* userData) {
    ErrorContext* context = errorContext();
    // As with the process-wide handler, "no handler" means the default one;
    // a null node handler would crash the next error.
    if (!handler) handler = KCPDefaultErrorHandler;
    // The new node points to the old top, so the latest handler pushed is the first one called and
    // the first one popped.
    auto* node = new (std::nothrow) HandlerNode{context->handlers, userData, handler};
    if (!node) KCPEmergencyError("Out of memory pushing an error handler.");
    context->handlers = node;
}

}  // namespace

void KCPDispatchError(int eclass, int errorNo, const char* message) {
    ErrorContext* context = errorContext();
    if (context->handlers) {
        context->handlers->handler(eclass, errorNo, message);
        return;
    }
    // The mutex stays held while the handler runs, and a handler that asks for its user data locks
    // it again on the same thread.
    KCP_MUTEX_HOLDER(&g_errorMutex);
    g_handler(eclass, errorNo, message);
}

void KCPError(int eclass, int errorNo, const char* format, ...) {
    va_list args;
    va_start(args, format);
    KCPErrorV(eclass, errorNo, format, args);
    va_end(args);
}

void KCPErrorV(int eclass, int errorNo, const char* format, va_list args) {
    ErrorContext* context = errorContext();
    // The error is stored before any handler is called, so a handler can already query it. The
    // text is overwritten by the thread's next error, and so is what KCPGetLastErrorMsg points to.
    vsnprintf(context->message, sizeof context->message, format ? format : "", args);
    context->lastErrorNo = errorNo;
    context->lastErrorType = eclass;

    // Being set is enough here; the value of the option is not looked at.
    if (KCPGetConfigOption("KCP_LOG_ERRORS", nullptr)) KCPDebug("KCPError", "%s", context->message);
    KCPDispatchError(eclass, errorNo, context->message);
    if (eclass == KCE_Fatal) abort();
}

void KCPEmergencyError(const char* message) {
    // A handler that runs out of memory itself must not loop back here.
    if (!g_inEmergency.exchange(true)) {
        // Not errorContext: creating a context could run out of memory again and call back into
        // this function.
        ErrorContext* context = existingContext();
        if (context && context->handlers) {
            context->handlers->handler(KCE_Fatal, KCPE_AppDefined, message);
        } else {
            g_handler(KCE_Fatal, KCPE_AppDefined, message);
        }
    } else {
        fprintf(stderr, "FATAL: %s\n", message);
    }
    abort();
}

void KCPErrorReset() {
    ErrorContext* context = errorContext();
    context->lastErrorNo = 0;
    context->lastErrorType = 0;
    context->message[0] = '\0';
}

int KCPGetLastErrorNo() {
    return errorContext()->lastErrorNo;
}

int KCPGetLastErrorType() {
    return errorContext()->lastErrorType;
}

const char* KCPGetLastErrorMsg() {
    return errorContext()->message;
}

KCPErrorHandler KCPSetErrorHandler(KCPErrorHandler handler) {
    return KCPSetErrorHandlerEx(handler, nullptr);
}

KCPErrorHandler KCPSetErrorHandlerEx(KCPErrorHandler handler, void* userData) {
    ErrorContext* context = existingContext();
    if (context && context->handlers) {
        KCPDebug("KCP",
                 "KCPSetErrorHandler() called with an error handler on\n"
                 "the local stack.  New error handler will not be used immediately.\n");
    }
    KCP_MUTEX_HOLDER(&g_errorMutex);
    // Only the old handler is returned, not its user data, so a caller who means to restore both
    // must keep the data itself.
    KCPErrorHandler previous = g_handler;
    g_handler = handler ? handler : KCPDefaultErrorHandler;
    g_handlerUserData = userData;
    return previous;
}

void KCPPushErrorHandler(KCPErrorHandler handler) {
    pushHandler(handler, nullptr);
}

void KCPPushErrorHandlerEx(KCPErrorHandler handler, void* userData) {
    pushHandler(handler, userData);
}

void KCPPopErrorHandler() {
    ErrorContext* context = existingContext();
    // A pop without a matching push does nothing; the process-wide handler is never removed this
    // way.
    if (!context || !context->handlers) return;
    HandlerNode* top = context->handlers;
    context->handlers = top->next;
    delete top;
}

// Makes the same choice as KCPDispatchError, so a running handler gets the data it was registered
// with.
void* KCPGetErrorHandlerUserData() {
    ErrorContext* context = existingContext();
    if (context && context->handlers) return context->handlers->userData;
    KCP_MUTEX_HOLDER(&g_errorMutex);
    return g_handlerUserData;
}

// The class KCE_Fatal makes KCPErrorV abort, so a failed assertion does not return to the code
// that made it.
void _KCPAssert(const char* expression, const char* file, int line) {
    KCPError(KCE_Fatal, KCPE_AssertionFailed, "Assertion `%s' failed\nin file `%s', line %d\n",
             expression, file, line);
}
