// TESSARY_REGISTER as an operator writes it: off, a SQLite file, or a
// PostgreSQL URI as libpq writes them.
#include "common/tessary_error.h"
#include "register/register_location.h"
#include "support/register_test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct LocationCase {
    const char* setting;
    RegisterLocation::Kind kind;
    const char* name;  // how messages name it; the error text when error is set
    const char* host;
    int port;
    const char* user;
    const char* database;
    const char* options;
    bool error;
};

using Kind = RegisterLocation::Kind;

const LocationCase kLocations[] = {
    {"off", Kind::Off, "off", "", -1, "", "", "", false},
    {" OFF ", Kind::Off, "off", "", -1, "", "", "", false},
    {"/srv/desk/passes.sqlite", Kind::SQLite, "/srv/desk/passes.sqlite", "", -1, "", "", "", false},
    {"postgresql://postgres@%2Fvar%2Frun%2Fpostgresql:5432/passes", Kind::PostgreSQL,
     "postgresql://postgres@%2Fvar%2Frun%2Fpostgresql:5432/passes", "/var/run/postgresql", 5432, "postgres", "passes",
     "connect_timeout=10", false},
    {"postgres://desk:s%40cret@db.venue.lan/passes?sslmode=require", Kind::PostgreSQL,
     "postgresql://desk@db.venue.lan/passes", "db.venue.lan", -1, "desk", "passes",
     "sslmode=require;connect_timeout=10", false},
    {"postgresql://[::1]:6543/passes?connect_timeout=3", Kind::PostgreSQL, "postgresql://[::1]:6543/passes", "::1",
     6543, "", "passes", "connect_timeout=3", false},
    {"postgresql:///passes?host=/run/pg", Kind::PostgreSQL, "postgresql://%2Frun%2Fpg/passes", "/run/pg", -1, "",
     "passes", "connect_timeout=10", false},
    {"postgresql://desk@host/passes?sslmode", Kind::Off,
     "TESSARY_REGISTER \"postgresql://desk@host/passes?sslmode\" is not a register: \"sslmode\" in its query is not "
     "key=value",
     "", -1, "", "", "", true},
    {"postgresql://desk@host:port/passes", Kind::Off,
     "TESSARY_REGISTER \"postgresql://desk@host:port/passes\" is not a register: a PostgreSQL URI reads "
     "postgresql://user@host:port/database",
     "", -1, "", "", "", true},
};

TEST(RegisterLocation, ReadsEveryFormOfTheSetting)
{
    for (const LocationCase& c : kLocations) {
        SCOPED_TRACE(c.setting);
        if (c.error) {
            try {
                ParseRegisterLocation(QString::fromUtf8(c.setting));
                ADD_FAILURE() << "read as a register";
            } catch (const TessaryError& error) {
                EXPECT_EQ(error.text(), QString::fromUtf8(c.name));
            }
            continue;
        }
        const RegisterLocation location = ParseRegisterLocation(QString::fromUtf8(c.setting));
        EXPECT_EQ(location.kind, c.kind);
        EXPECT_EQ(location.Name(), QString::fromUtf8(c.name));
        EXPECT_EQ(location.host, QString::fromUtf8(c.host));
        EXPECT_EQ(location.port, c.port);
        EXPECT_EQ(location.user, QString::fromUtf8(c.user));
        EXPECT_EQ(location.database, QString::fromUtf8(c.database));
        EXPECT_EQ(location.connectOptions, QString::fromUtf8(c.options));
    }
    EXPECT_EQ(ParseRegisterLocation(QString()).file,
              QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("tessary-utility/issued-passes.sqlite"));
}

// Misspelt offs and names that would follow the current folder stop the program, and make no file there.
TEST(RegisterLocation, RefusesWhatIsNoRegisterSetting)
{
    QTemporaryDir scratch;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(scratch.path()));
    for (const char* setting : {"of", "no", "0", "false", "none", "disabled", "file:/x", "reg.sqlite", "./r", "../r.sqlite",
                                "~/passes.sqlite", "desk/passes.sqlite", "off.sqlite", "o ff", "offf", ":/passes.sqlite",
                                "/srv/desk/newdir/"}) {
        ScopedEnv env("TESSARY_REGISTER", QString::fromUtf8(setting));
        try {
            RegisterLocationFromEnvironment();
            ADD_FAILURE() << setting << " read as a register";
        } catch (const TessaryError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::Usage);
            EXPECT_EQ(error.text(), QStringLiteral("TESSARY_REGISTER \"%1\" is not a register setting: use off, an "
                                                   "absolute file name or a postgresql:// URI").arg(QLatin1String(setting)));
        }
    }
    EXPECT_TRUE(QDir(scratch.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QDir::setCurrent(before);
}

}  // namespace
