#pragma once

#include "Connection.h"
#include "DemoDatabase.h"
#include "DemoFixture.h"

#include <memory>

namespace vqtest {

// The small demo database as the program sees it: one ADO connection through the embedded
// engine, open for the whole suite.
class DemoAdoTest : public DemoDatabaseTest {
protected:
    static void SetUpTestSuite() {
        DemoDatabaseTest::SetUpTestSuite();
        ado_ = std::make_unique<vb::ado::Connection>();
        ado_->Open(vq::demo::TextoDeConexion(Folder(), QString::fromLatin1(vq::demo::kBaseDemo)));
    }
    static void TearDownTestSuite() {
        ado_.reset();
        DemoDatabaseTest::TearDownTestSuite();
    }
    static vb::ado::Connection& Ado() { return *ado_; }

private:
    inline static std::unique_ptr<vb::ado::Connection> ado_;
};

}  // namespace vqtest
