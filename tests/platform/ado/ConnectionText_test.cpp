/*
 * Parses connection texts and checks the fields read from them, then the choice between the
 * embedded engine and a real server, which rests on the provider and server values together.
 */
#include "ConnectionText.h"

#include <gtest/gtest.h>

using vb::ado::ConnectionText;

TEST(ConnectionText, ReadsTheTextsTheProgramBuilds) {
    struct Case {
        const char* text;
        const char* provider;
        const char* server;
        const char* database;
        const char* user;
        const char* password;
        int timeout;
    };
    // Keys match without regard to case, and blanks around keys and values are dropped, while
    // values keep their spelling. 'data source' equals Server and 'initial catalog' equals
    // Database. Of two Server entries the first wins, and quotes let a password contain ';'. A
    // timeout that is absent or not a number, such as 'abc', yields the 15 passed to
    // connectTimeout.
    const Case cases[] = {
        // The blank before "=" of "Database =" is the program's own.
        {"PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd=P;Connect Timeout=5;", "SQLOLEDB", "SRV", "DB",
         "U", "P", 5},
        {"provider=sqloledb;data source=sqlite:data;initial catalog=KS;user id=KS;password=KS", "sqloledb",
         "sqlite:data", "KS", "KS", "KS", 15},
        {"Server=SRV;Server=OTHER;Pwd='a;b';", "", "SRV", "", "", "a;b", 15},
        {"  Provider = SQLOLEDB.1 ;;Database=  X  ;Connect Timeout=abc", "SQLOLEDB.1", "", "X", "", "", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ConnectionText t = ConnectionText::Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(t.provider(), QString::fromUtf8(c.provider));
        EXPECT_EQ(t.server(), QString::fromUtf8(c.server));
        EXPECT_EQ(t.database(), QString::fromUtf8(c.database));
        EXPECT_EQ(t.user(), QString::fromUtf8(c.user));
        EXPECT_EQ(t.password(), QString::fromUtf8(c.password));
        EXPECT_EQ(t.connectTimeout(15), c.timeout);
    }
}

TEST(ConnectionText, ChoosesTheEmbeddedEngineOnlyForSqliteServers) {
    struct Case {
        const char* text;
        bool embedded;
        const char* folder;
    };
    // The server must be 'sqlite' alone or followed by a colon and a folder: 'sqliteserver' shows
    // that a matching prefix is not enough, and the Oracle row that the provider counts too.
    const Case cases[] = {
        {"Provider=SQLOLEDB;Server=sqlite;Database=DEMO", true, ""},
        {"Provider=SQLOLEDB;Server=SQLite:/tmp/x;Database=DEMO", true, "/tmp/x"},
        {"Provider=SQLOLEDB;Server=sqlite:data/demo;Database=DEMO", true, "data/demo"},
        {"Provider=SQLOLEDB;Server=sqliteserver;Database=DEMO", false, ""},
        {"Provider=SQLOLEDB;Server=SRV\\VEXATV;Database=DEMO", false, ""},
        {"Provider=OraOLEDB.Oracle.1;Data Source=sqlite;", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ConnectionText t = ConnectionText::Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(t.isEmbedded(), c.embedded);
        if (c.embedded) {
            EXPECT_EQ(t.embeddedFolder(), QString::fromUtf8(c.folder));
        }
    }
}
