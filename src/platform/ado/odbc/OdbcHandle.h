/*
 * Owns ODBC handles so that each is released once and in the order ODBC asks for. Handle is
 * move-only and frees by its kind; DbcHandle wraps a connection handle, adds the disconnect and
 * shares ownership of the environment.
 */
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <utility>

namespace vb::odbc {

// One ODBC handle, freed with its owner.
template <SQLSMALLINT Kind>
class Handle {
public:
    Handle() = default;
    explicit Handle(SQLHANDLE h) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Handle& operator=(Handle&& o) noexcept {
        // Without this test a self-move would free the handle and keep null.
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    SQLHANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != SQL_NULL_HANDLE; }
    void reset() {
        if (h_ != SQL_NULL_HANDLE) SQLFreeHandle(Kind, h_);
        h_ = SQL_NULL_HANDLE;
    }

private:
    SQLHANDLE h_ = SQL_NULL_HANDLE;
};

using EnvHandle = Handle<SQL_HANDLE_ENV>;
using StmtHandle = Handle<SQL_HANDLE_STMT>;

// A connection handle that is disconnected before it is freed.
class DbcHandle {
public:
    DbcHandle() = default;
    DbcHandle(std::shared_ptr<EnvHandle> env, SQLHANDLE h) : env_(std::move(env)), h_(h) {}
    // The body runs before the members are destroyed, so the disconnect precedes the free, which
    // ODBC refuses on an open connection.
    ~DbcHandle() {
        if (connected_) SQLDisconnect(h_.get());
    }
    DbcHandle(const DbcHandle&) = delete;
    DbcHandle& operator=(const DbcHandle&) = delete;
    // Call it before setConnected(): connected_ is left as it was.
    void adopt(std::shared_ptr<EnvHandle> env, SQLHANDLE h) {
        env_ = std::move(env);
        h_ = Handle<SQL_HANDLE_DBC>(h);
    }
    SQLHANDLE get() const { return h_.get(); }
    void setConnected() { connected_ = true; }

private:
    // Declared before h_, hence destroyed after it.
    std::shared_ptr<EnvHandle> env_;  // outlives the connection
    Handle<SQL_HANDLE_DBC> h_;
    bool connected_ = false;
};

// The process's ODBC environment (ODBC 3 behaviour).
std::shared_ptr<EnvHandle> Environment();

}  // namespace vb::odbc
