#include "Connection.h"
#include "EngineFixture.h"
#include "OtroPrograma.h"
#include "Recordset.h"
#include "SqliteBackend.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <memory>

using namespace vb::ado;
using adotest::EngineText;

namespace {

using adotest::OtroPrograma;

// Runs `alEsperar` the first time anyone in this process waits for a lock: SQLite pauses through
// the default file system's sleep between its tries. The other program's lock ends exactly while the
// engine waits for it, with no timing involved.
class AlEsperar {
public:
    explicit AlEsperar(std::function<void()> alEsperar) {
        original_ = sqlite3_vfs_find(nullptr);
        envoltorio_ = *original_;
        envoltorio_.zName = "vq-al-esperar";
        envoltorio_.xSleep = &AlEsperar::dormir;
        accion_ = std::move(alEsperar);
        esperas_ = 0;
        sqlite3_vfs_register(&envoltorio_, 1);
    }
    ~AlEsperar() {
        sqlite3_vfs_unregister(&envoltorio_);
        sqlite3_vfs_register(original_, 1);
        accion_ = nullptr;
    }
    AlEsperar(const AlEsperar&) = delete;
    AlEsperar& operator=(const AlEsperar&) = delete;

    static int Esperas() { return esperas_; }

private:
    static int dormir(sqlite3_vfs*, int microsegundos) {
        if (esperas_++ == 0 && accion_) accion_();
        return original_->xSleep(original_, microsegundos);
    }
    static inline sqlite3_vfs* original_ = nullptr;
    static inline std::function<void()> accion_;
    static inline int esperas_ = 0;
    sqlite3_vfs envoltorio_{};
};

QString Contar(Connection& cn) {
    return cn.Execute(QStringLiteral("SELECT COUNT(*) FROM T"))->Fields(0).Value().toString();
}

// A write that meets another program's lock waits for it, inside a transaction as outside one:
// once the other program is done, the write goes through and commits.
TEST(TransactionLockWait, AWriteInATransactionWaitsForAnotherProgramsLockLikeAnyWrite) {
    struct Caso {
        const char* nombre;
        std::function<void(Connection&)> escribir;
    };
    const auto insertar = [](Connection& cn) { cn.Execute(QStringLiteral("INSERT INTO T (N) VALUES (2)")); };
    const Caso casos[] = {
        {"outside a transaction", insertar},
        {"first statement after BeginTrans",
         [&](Connection& cn) {
             cn.BeginTrans();
             insertar(cn);
             cn.CommitTrans();
         }},
        {"after a read in the transaction",
         [&](Connection& cn) {
             cn.BeginTrans();
             EXPECT_EQ(Contar(cn), "1");
             insertar(cn);
             cn.CommitTrans();
         }},
        {"a row added through an updatable recordset",
         [&](Connection& cn) {
             cn.BeginTrans();
             Recordset rs;
             rs.Open(QStringLiteral("SELECT ID, N FROM T"), cn, adOpenKeyset, adLockOptimistic);
             rs.AddNew();
             rs.Fields(QStringLiteral("N")).SetValue(2);
             rs.Update();
             rs.Close();
             cn.CommitTrans();
         }},
        {"a batch that begins the transaction",
         [&](Connection& cn) {
             cn.Execute(
                 QStringLiteral("BEGIN TRANSACTION \r\r\rSELECT COUNT(*) FROM T\rINSERT INTO T (N) "
                                "VALUES (2)\r"));
             ASSERT_EQ(cn.Errors().Count(), 0);
             cn.Execute(QStringLiteral("COMMIT TRANSACTION"));
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        vqtest::TempFolder folder;
        const QString file = vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("DEMO"));
        Connection cn;
        cn.Open(EngineText(folder.path(), QStringLiteral("DEMO")));
        cn.Execute(QStringLiteral("CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, N int)"));
        cn.Execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
        // The other program writes a table of its own while it holds the lock.
        OtroPrograma otro(file);
        ASSERT_EQ(otro.Exec("CREATE TABLE U (X INTEGER)"), SQLITE_OK);
        ASSERT_EQ(otro.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        ASSERT_EQ(otro.Exec("INSERT INTO U VALUES (1)"), SQLITE_OK);
        {
            AlEsperar esperando([&] { EXPECT_EQ(otro.Exec("COMMIT"), SQLITE_OK); });
            EXPECT_NO_THROW(caso.escribir(cn));
            EXPECT_GE(AlEsperar::Esperas(), 1);
        }
        EXPECT_EQ(cn.Errors().Count(), 0);
        EXPECT_EQ(Contar(cn), "2");
        EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM U"))->Fields(0).Value().toString(), "1");
    }
}

}  // namespace
