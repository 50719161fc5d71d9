// The statement forms and the grouping decisions, through the driver: what
// each statement yields (schema | parameters | kind), or the failure it
// raises.
#include <gtest/gtest.h>

#include "statement_dump.h"

namespace {

struct Case {
  const char* sql;
  const char* expected;
};

// Every test starts with these tables, in a session of its own, and runs
// every statement in a second session with the debug trace on too, which
// must give the same record or failure.
class Grammar : public testing::Test {
 protected:
  void SetUp() override {
    traced.set_debug(1);
    for (const char* sql : {"CREATE TABLE test (id INT, str TEXT, name TEXT)",
                            "CREATE TABLE test2 (id INT, str TEXT)", "CREATE TABLE t1 (i INT, j INT)",
                            "CREATE TABLE t2 (k INT, j INT)"})
      for (tamzo::Session* s : {&session, &traced}) s->parse_one_exn(sql, {});
  }
  std::string dump(const std::string& sql) {
    stmt::Statement s = session.parse_one_exn(sql, {});
    EXPECT_EQ(traced.parse_one_exn(sql, {}), s);
    return test_support::dump(s);
  }
  std::string failure(const std::string& sql) {
    std::string description = test_support::failure(session, sql);
    EXPECT_EQ(test_support::failure(traced, sql), description);
    return description;
  }
  template <std::size_t N>
  void check(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.sql);
      try {
        EXPECT_EQ(dump(c.sql), c.expected);
      } catch (const parser_utils::Error& e) {
        ADD_FAILURE() << e.inner_description();
      }
    }
  }
  void check_failures(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.sql);
      EXPECT_EQ(failure(c.sql), c.expected);
    }
  }

  tamzo::Session session;
  std::string trace;
  tamzo::Session traced{{.output = [this](std::string_view t) { trace += t; },
                         .diagnostics = [this](std::string_view t) { trace += t; }}};
};

TEST_F(Grammar, QueriesYieldTheirColumnsParametersAndSingleRowFlag) {
  const Case cases[] = {
      {"SELECT str FROM test WHERE id=?", "str:Text | ?:Int@30 | Select false"},
      {"SELECT x,y+? AS z FROM (SELECT id AS y,CONCAT(str,name) AS x FROM test WHERE id=@id*2) "
       "ORDER BY x,x+z LIMIT @lim",
       "x:Text z:Int | ?:Int@11 @id:Int@80 @lim:Int@108 | Select false"},
      {"select id from test x", "id:Int |  | Select false"},
      {"SELECT * FROM t1 JOIN t2 USING (j)", "j:Int i:Int k:Int |  | Select false"},
      {"SELECT * FROM t1 NATURAL JOIN t2", "j:Int i:Int k:Int |  | Select false"},
      {"SELECT * FROM t1 CROSS JOIN t2", "i:Int j:Int k:Int j:Int |  | Select false"},
      {"SELECT * FROM t1 LEFT OUTER JOIN t2 ON t1.j = t2.j", "i:Int j:Int k:Int j:Int |  | Select false"},
      {"SELECT t2.* FROM t1, t2 ON t1.j = t2.j", "k:Int j:Int |  | Select false"},
      {"SELECT max(id) FROM test", ":Int |  | Select true"},
      {"SELECT max(id) FROM test GROUP BY str", ":Int |  | Select false"},
      {"SELECT max(id) + 1 FROM test", ":Int |  | Select false"},
      {"SELECT id FROM test LIMIT 1", "id:Int |  | Select true"},
      {"SELECT id FROM test LIMIT 5, 1", "id:Int |  | Select true"},
      {"SELECT id FROM test LIMIT 1 OFFSET ?", "id:Int | @offset:Int@35 | Select true"},
      {"SELECT id FROM test LIMIT ?", "id:Int | @limit:Int@26 | Select false"},
      {"SELECT id FROM test LIMIT ? OFFSET ?", "id:Int | @limit:Int@26 @offset:Int@35 | Select false"},
      {"SELECT id FROM test LIMIT ?, ?", "id:Int | @offset:Int@26 @limit:Int@29 | Select false"},
      {"SELECT id FROM test LIMIT @n OFFSET @m", "id:Int | @n:Int@26 @m:Int@36 | Select false"},
      {"SELECT count(*) FROM test UNION SELECT count(*) FROM test2", ":Int |  | Select false"},
      {"SELECT id AS a FROM test UNION ALL SELECT id FROM test2 EXCEPT SELECT id FROM test",
       "a:Int |  | Select false"},
      {"SELECT * FROM test AS a, test2 b WHERE a.id = b.id",
       "id:Int str:Text name:Text id:Int str:Text |  | Select false"},
      {"SELECT a FROM (SELECT id AS a FROM test)", "a:Int |  | Select false"},
      {"SELECT DISTINCT str FROM test WHERE id = ? GROUP BY str HAVING count(id) > ?",
       "str:Text | ?:Int@41 ?:Int@75 | Select false"},
      {"SELECT CURRENT_TIMESTAMP, now(), DATE '2001-01-01' FROM test",
       ":Datetime :Datetime :Datetime |  | Select false"},
  };
  check(cases);
}

// A SELECT list grows in the parse's own memory: past its first room, and
// past the size of one of its blocks (600 columns of 40-odd bytes), then
// the next statement starts afresh.
TEST_F(Grammar, LongSelectListsGrowPastTheirRoom) {
  for (int n : {9, 600}) {
    SCOPED_TRACE(n);
    std::string sql = "SELECT id";
    std::string expected = "id:Int";
    for (int i = 1; i < n; ++i) {
      sql += ", str";
      expected += " str:Text";
    }
    EXPECT_EQ(dump(sql + " FROM test"), expected + " |  | Select false");
    EXPECT_EQ(dump("SELECT name FROM test"), "name:Text |  | Select false");
  }
}

TEST_F(Grammar, DataChangesTypeTheirPlaceholdersByTheirColumns) {
  const Case cases[] = {
      {"insert into test values",
       " | @id:Int@25 @str:Text@29 @name:Text@34 | Insert (Some [{name =\"id\"; domain =Int}; "
       "{name =\"str\"; domain =Text};\n {name =\"name\"; domain =Text}], \"test\")"},
      {"insert into test (str,name) values",
       " | @str:Text@36 @name:Text@41 | Insert (Some [{name =\"str\"; domain =Text}; "
       "{name =\"name\"; domain =Text}], \"test\")"},
      {"insert into test values (2,'hello' || ' world',@name)", " | @name:Text@47 | Insert (None, \"test\")"},
      {"insert or replace into test values (2,?,?)", " | ?:Text@38 ?:Text@40 | Insert (None, \"test\")"},
      {"replace into test values (2,?,?)", " | ?:Text@28 ?:Text@30 | Insert (None, \"test\")"},
      {"INSERT INTO test (id, str) SELECT id, str FROM test2", " |  | Insert (None, \"test\")"},
      {"INSERT INTO test (id, str) (SELECT id, str FROM test2 WHERE id = ?)",
       " | ?:Int@65 | Insert (None, \"test\")"},
      {"INSERT INTO test SET id = ?, str = ?", " | ?:Int@26 ?:Text@35 | Insert (None, \"test\")"},
      {"UPDATE test SET str = ?, name = @n WHERE id = ? ORDER BY id LIMIT ?",
       " | ?:Text@22 @n:Text@32 ?:Int@46 @limit:Int@66 | Update Some \"test\""},
      {"UPDATE OR IGNORE test SET str = ?", " | ?:Text@32 | Update Some \"test\""},
      {"UPDATE test AS x SET str = ?", " | ?:Text@27 | Update None"},
      {"update test, (select * from test2 where id = ?) as x set str = x.str where test.id=x.id",
       " | ?:Int@45 | Update None"},
      {"update test, (select * from test2) as x set test.str = x.str where test.id=x.id",
       " |  | Update None"},
      {"DELETE FROM test WHERE id = ?", " | ?:Int@28 | Delete \"test\""},
      {"DELETE FROM test", " |  | Delete \"test\""},
  };
  check(cases);
}

TEST_F(Grammar, DefinitionsChangeTheRegistry) {
  const Case cases[] = {
      {"CREATE TABLE t (id INT, str TEXT) ENGINE=InnoDB DEFAULT CHARSET=utf8", " |  | Create \"t\""},
      {"SELECT * FROM t", "id:Int str:Text |  | Select false"},
      {"CREATE TABLE ta (a, b TEXT, a TEXT)", " |  | Create \"ta\""},
      {"SELECT * FROM ta", "a:Any b:Text a:Text |  | Select false"},
      {"CREATE TABLE tc (id INT PRIMARY KEY AUTOINCREMENT, s VARCHAR(255) NOT NULL DEFAULT 'x' "
       "COLLATE nocase, ts DATETIME DEFAULT CURRENT_TIMESTAMP, CHECK (id > 0), UNIQUE KEY u (value), "
       "CONSTRAINT fk FOREIGN KEY (s) REFERENCES nosuch (x))",
       " |  | Create \"tc\""},
      {"SELECT * FROM tc", "id:Int s:Text ts:Datetime |  | Select false"},
      {"CREATE TABLE ty (n NATIONAL CHARACTER VARYING CHARACTER SET utf8 COLLATE x (20), "
       "d DOUBLE PRECISION, u INT(11) UNSIGNED, m DECIMAL(10,2), f INT1, b VARBINARY(8), o BOOL, "
       "y YEAR, c BINARY VARYING, z CHAR(3) COLLATE y)",
       " |  | Create \"ty\""},
      {"SELECT * FROM ty",
       "n:Text d:Float u:Int m:Float f:Int b:Blob o:Bool y:Int c:Blob z:Text |  | Select false"},
      {"CREATE TABLE tl LIKE (t)", " |  | Create \"tl\""},
      {"ALTER TABLE t ADD c INT AFTER id, DROP COLUMN str", " |  | Alter \"t\""},
      {"ALTER TABLE db.t ADD (f TEXT) FIRST, ADD INDEX i (id), DROP INDEX i", " |  | Alter \"t\""},
      {"SELECT * FROM t", "f:Text id:Int c:Int |  | Select false"},
      {"SELECT * FROM tl", "id:Int str:Text |  | Select false"},
      {"ALTER TABLE nosuch ADD c INT", " |  | Alter \"nosuch\""},
      {"CREATE TABLE x AS SELECT id FROM test WHERE id > ?", " | ?:Int@49 | Create \"x\""},
      {"CREATE VIEW v AS SELECT str FROM test", " |  | Create \"v\""},
      {"SELECT * FROM v", "str:Text |  | Select false"},
      {"CREATE GLOBAL TEMPORARY TABLE tt (a INT)", " |  | Create \"tt\""},
      {"CREATE UNIQUE INDEX IF NOT EXISTS i ON test (id, name DESC)", " |  | CreateIndex \"i\""},
      {"DROP TABLE tt", " |  | Drop \"tt\""},
      {"CREATE TABLE tt (b TEXT)", " |  | Create \"tt\""},
      {"SELECT * FROM tt", "b:Text |  | Select false"},
  };
  check(cases);
}

// Transaction control, settings and database files: accepted whole, the
// registry untouched.
TEST_F(Grammar, StatementsWithoutEffectAreOther) {
  const Case cases[] = {
      {"PRAGMA foreign_keys = ON", " |  | Other"},
      {"pragma table_info(test)", " |  | Other"},
      {"BEGIN IMMEDIATE TRANSACTION", " |  | Other"},
      {"COMMIT", " |  | Other"},
      {"END TRANSACTION", " |  | Other"},
      {"ROLLBACK TO SAVEPOINT s1", " |  | Other"},
      {"SAVEPOINT s1", " |  | Other"},
      {"RELEASE s1", " |  | Other"},
      {"VACUUM", " |  | Other"},
      {"ANALYZE test", " |  | Other"},
      {"REINDEX test", " |  | Other"},
      {"ATTACH DATABASE 'other.db' AS other", " |  | Other"},
      {"DETACH other", " |  | Other"},
      {"SET NAMES utf8mb4", " |  | Other"},
      {"SET FOREIGN_KEY_CHECKS = 0", " |  | Other"},
      {"USE shop", " |  | Other"},
      {"CREATE DATABASE IF NOT EXISTS shop DEFAULT CHARACTER SET utf8", " |  | Other"},
      {"CREATE SCHEMA shop", " |  | Other"},
      {"DROP DATABASE IF EXISTS shop", " |  | Other"},
      {"DROP SCHEMA shop", " |  | Other"},
      {"LOCK TABLES test WRITE, test2 READ", " |  | Other"},
      {"UNLOCK TABLES", " |  | Other"},
      {"SELECT * FROM test", "id:Int str:Text name:Text |  | Select false"},
  };
  check(cases);
  // Any other word there still fails where it stands.
  check_failures({
      {"frobnicate test", "Sql_parser.Error"},
      {"CREATE USER bob", "Sql_parser.Error"},
      {"DROP test", "Sql_parser.Error"},
      {"PRAGMA x = 'open", "Parsing.Parse_error"},
  });
}

// Column definitions as SQLite and MySQL schema files write them: the type
// decides the column's type, everything else is accepted and dropped.
TEST_F(Grammar, ColumnDefinitionsOfSqliteAndMysql) {
  const Case cases[] = {
      // Type names tamzo does not know take SQLite's affinity.
      {"CREATE TABLE a (n NVARCHAR(40), c CLOB, u UNSIGNED_BIGINT, r MY_REAL, f FLOATING POINT, "
       "b MY_BLOB, j JSON, m MONEY(10, -2), p POINT INT, e ENUM('a', 'b'), s SET('x', 'y'), "
       "nt, q \"text\")",
       " |  | Create \"a\""},
      {"SELECT * FROM a",
       "n:Text c:Text u:Int r:Float f:Int b:Blob j:Any m:Any p:Int e:Text s:Text nt:Any "
       "q:Text |  | Select false"},
      // Defaults, keys, generated columns, attributes.
      {"CREATE TABLE b (id INTEGER CONSTRAINT pk PRIMARY KEY DESC ON CONFLICT ABORT AUTOINCREMENT, "
       "x INT DEFAULT -1, y REAL DEFAULT +1.5, z TEXT DEFAULT NULL, t BOOL DEFAULT TRUE, "
       "u INT DEFAULT (1 + 2) NOT NULL, v DATETIME DEFAULT CURRENT_TIMESTAMP ON UPDATE "
       "CURRENT_TIMESTAMP, w INT REFERENCES a (n) ON DELETE CASCADE ON UPDATE SET NULL MATCH full "
       "NOT DEFERRABLE, o INT CONSTRAINT fk REFERENCES a ON DELETE NO ACTION DEFERRABLE INITIALLY "
       "DEFERRED, g INT GENERATED ALWAYS AS (x * 2) STORED, h AS (y + 1) VIRTUAL, k TEXT UNIQUE "
       "KEY COMMENT 'the key', l VARCHAR(20) CHARACTER SET utf8 COLLATE utf8_bin, m CHAR(3) "
       "CHARSET latin1, d DECIMAL(10,2) UNSIGNED ZEROFILL, e DOUBLE UNSIGNED, i INT SIGNED)",
       " |  | Create \"b\""},
      {"SELECT * FROM b",
       "id:Int x:Int y:Float z:Text t:Bool u:Int v:Datetime w:Int o:Int g:Int h:Any k:Text "
       "l:Text m:Text d:Float e:Float i:Int |  | Select false"},
      // Table constraints of both.
      {"CREATE TABLE c (id INT, s TEXT, PRIMARY KEY (id DESC, s COLLATE nocase) ON CONFLICT "
       "REPLACE, UNIQUE INDEX us (s(10)), INDEX (s), FULLTEXT INDEX ft (s), FULLTEXT (s), "
       "KEY k (s) USING BTREE COMMENT 'k', CONSTRAINT f FOREIGN KEY (id) REFERENCES a (n) ON "
       "DELETE SET DEFAULT ON UPDATE RESTRICT DEFERRABLE INITIALLY IMMEDIATE, UNIQUE ((id + 1)))",
       " |  | Create \"c\""},
      {"SELECT * FROM c", "id:Int s:Text |  | Select false"},
      // A constraint before the columns and between them.
      {"CREATE TABLE c2 (PRIMARY KEY (id), id INT, CHECK (id > 0), s TEXT)", " |  | Create \"c2\""},
      {"SELECT * FROM c2", "id:Int s:Text |  | Select false"},
      // Keywords SQLite lets be names, as column names.
      {"CREATE TABLE d (key TEXT, value INT, count INT, year INT, date DATE, time TEXT, "
       "timestamp INT, text TEXT, number INT, sum REAL, length INT, first INT, after INT, "
       "_rowid INT, KEY (key), KEY kv (key, value))",
       " |  | Create \"d\""},
      {"SELECT * FROM d",
       "key:Text value:Int count:Int year:Int date:Datetime time:Text timestamp:Int text:Text "
       "number:Int sum:Float length:Int first:Int after:Int _rowid:Int |  | Select false"},
      // ... and in expressions, where a keyword before "(" still calls.
      {"SELECT key, d.value AS count, count(*) AS key, length FROM d WHERE year = ? AND date = "
       "DATE '2001-01-01' AND d.text = ? GROUP BY time ORDER BY sum",
       "key:Text count:Int key:Int length:Int | ?:Int@74 ?:Text@118 | Select false"},
      {"UPDATE d SET value = ?, d.key = ? WHERE timestamp BETWEEN number AND ?",
       " | ?:Int@21 ?:Text@32 ?:Int@69 | Update Some \"d\""},
      {"INSERT INTO d (key, value) VALUES (?, ?)", " | ?:Text@35 ?:Int@38 | Insert (None, \"d\")"},
      {"CREATE TABLE e (key, value NOT NULL, key2 INT)", " |  | Create \"e\""},
      {"SELECT * FROM e", "key:Any value:Any key2:Int |  | Select false"},
      {"ALTER TABLE e ADD count TEXT FIRST", " |  | Alter \"e\""},
      {"SELECT * FROM e", "count:Text key:Any value:Any key2:Int |  | Select false"},
  };
  check(cases);
  // Words that are no attribute fail where they stand.
  check_failures({
      {"CREATE TABLE f (a INT frob)", "Sql_parser.Error"},
      {"CREATE TABLE f (a INT NOT frob)", "Sql_parser.Error"},
      {"CREATE TABLE f (a INT REFERENCES b ON DELETE NO WAY)", "Sql_parser.Error"},
      {"CREATE TABLE f (a INT, KEY k (a) NOTE 'x')", "Sql_parser.Error"},
  });
}

// The keywords that are names of columns are names of tables too, in every
// statement that names a table, and qualify columns.
TEST_F(Grammar, KeywordsAsTableNames) {
  const Case cases[] = {
      {"CREATE TABLE key (id INT, value TEXT)", " |  | Create \"key\""},
      {"CREATE TABLE IF NOT EXISTS count (n INT REFERENCES key (id), year INT)", " |  | Create \"count\""},
      {"CREATE TEMP TABLE text (t TEXT)", " |  | Create \"text\""},
      {"CREATE TABLE date AS SELECT key.id FROM key", " |  | Create \"date\""},
      {"CREATE VIEW sum AS SELECT n FROM count", " |  | Create \"sum\""},
      {"CREATE VIRTUAL TABLE length USING fts5(body)", " |  | Create \"length\""},
      {"CREATE INDEX first ON count (n)", " |  | CreateIndex \"first\""},
      {"CREATE INDEX main.ix ON key (value)", " |  | CreateIndex \"ix\""},
      {"CREATE TRIGGER tr AFTER INSERT ON key BEGIN DELETE FROM count WHERE n = NEW.id; END",
       " |  | Create \"tr\""},
      {"INSERT INTO key VALUES (?, ?)", " | ?:Int@24 ?:Text@27 | Insert (None, \"key\")"},
      {"INSERT INTO count (n) SELECT id FROM key", " |  | Insert (None, \"count\")"},
      {"REPLACE INTO key (id, value) VALUES (1, ?), (2, ?)", " | ?:Text@40 ?:Text@48 | Insert (None, \"key\")"},
      {"UPDATE key SET value = ? WHERE key.id = ?", " | ?:Text@23 ?:Int@40 | Update Some \"key\""},
      {"UPDATE count SET year = ? FROM key WHERE key.id = count.n", " | ?:Int@24 | Update Some \"count\""},
      {"DELETE FROM count WHERE count.n = ?", " | ?:Int@34 | Delete \"count\""},
      {"SELECT key.value, count.*, c.year FROM key JOIN count ON count.n = key.id, count AS c",
       "value:Text n:Int year:Int year:Int |  | Select false"},
      {"SELECT * FROM date WHERE date.id IN (SELECT n FROM count)", "id:Int |  | Select false"},
      {"ALTER TABLE count ADD COLUMN timestamp INT", " |  | Alter \"count\""},
      {"ALTER TABLE text RENAME TO number", " |  | Alter \"text\""},
      {"SELECT number.t FROM number", "t:Text |  | Select false"},
      {"DROP INDEX first", " |  | Drop \"first\""},
      {"DROP VIEW sum", " |  | Drop \"sum\""},
      {"DROP TABLE IF EXISTS date", " |  | Drop \"date\""},
      {"DROP TABLE count", " |  | Drop \"count\""},
  };
  check(cases);
  EXPECT_FALSE(session.tables().exists("count"));
  // A keyword that names no table fails as any other name does.
  check_failures({
      {"SELECT * FROM value", "Failure(\"no such table value\")"},
      {"SELECT year.x FROM key", "Failure(\"no such table year\")"},
  });
}

// Aliases of columns and of tables, in each of their forms, first and later:
// a name, or AS a name or a keyword.
TEST_F(Grammar, AliasesInEachForm) {
  const Case cases[] = {
      {"SELECT id AS key, str s, name AS n, id AS value FROM test AS first",
       "key:Int s:Text n:Text value:Int |  | Select false"},
      {"SELECT x.id i FROM test x", "i:Int |  | Select false"},
      {"SELECT t.str, key.id, v.id FROM test AS value JOIN test2 t ON t.id = value.id "
       "JOIN test2 AS key ON key.id = t.id JOIN test2 AS v ON v.id = t.id",
       "str:Text id:Int id:Int |  | Select false"},
      {"SELECT q.n + r.m AS s FROM test t, (SELECT 1 AS n) AS q, (SELECT 2 AS m) r", "s:Int |  | Select false"},
  };
  check(cases);
}

// A table's name may take a schema (main, temp, an attached one), which
// tamzo drops; CTEs and the table after IN may be named by keywords too.
TEST_F(Grammar, QualifiedAndKeywordNamedTablesEverywhere) {
  const Case cases[] = {
      {"CREATE TABLE main.key (id INT, value TEXT)", " |  | Create \"key\""},
      {"CREATE TEMP TABLE temp.count (n INT)", " |  | Create \"count\""},
      {"CREATE TABLE IF NOT EXISTS main.text AS SELECT value FROM key", " |  | Create \"text\""},
      {"SELECT key.id FROM key WHERE id IN count AND value IN text", "id:Int |  | Select false"},
      {"INSERT INTO main.key VALUES (?, ?)", " | ?:Int@29 ?:Text@32 | Insert (None, \"key\")"},
      {"DELETE FROM temp.count WHERE count.n = ?", " | ?:Int@39 | Delete \"count\""},
      {"WITH key AS (SELECT 1 AS n), value (v) AS (SELECT n FROM key) SELECT v FROM value WHERE v IN key",
       "v:Int |  | Select false"},
      {"CREATE VIEW main.v AS SELECT id FROM key", " |  | Create \"v\""},
      {"DROP INDEX main.ix", " |  | Drop \"ix\""},
  };
  check(cases);
  check_failures({
      // FROM, JOIN, UPDATE and DROP TABLE take no schema: the name is
      // looked up before the "." is read, as it always was.
      {"SELECT * FROM main.key", "Failure(\"no such table main\")"},
      {"WITH main.c AS (SELECT 1) SELECT * FROM c", "Sql_parser.Error"},
  });
}

TEST_F(Grammar, SchemaChangesOfSqliteAndMysql) {
  const Case cases[] = {
      // A trigger's body is resolved with the rows NEW and OLD of its table.
      {"CREATE TRIGGER IF NOT EXISTS log_str AFTER UPDATE OF str ON test FOR EACH ROW "
       "WHEN NEW.str <> OLD.str BEGIN "
       "INSERT INTO test2 (id, str) VALUES (NEW.id, OLD.str || NEW.name); "
       "UPDATE test2 SET str = NEW.str WHERE id = OLD.id; "
       "DELETE FROM test2 WHERE id IN (SELECT id FROM test WHERE id = old.id); END",
       " |  | Create \"log_str\""},
      {"CREATE TEMP TRIGGER t_ins BEFORE INSERT ON test BEGIN SELECT id FROM test2 WHERE id = new.id; END",
       " |  | Create \"t_ins\""},
      {"CREATE TRIGGER t_del INSTEAD OF DELETE ON test BEGIN DELETE FROM test2 WHERE id = old.id; END",
       " |  | Create \"t_del\""},
      {"DROP TRIGGER IF EXISTS t_del", " |  | Drop \"t_del\""},
      {"DROP TRIGGER main.t_ins", " |  | Drop \"t_ins\""},
      // Tables, views and indexes.
      {"CREATE TEMP TABLE tt (a INT, b TEXT)", " |  | Create \"tt\""},
      {"CREATE TEMPORARY TABLE IF NOT EXISTS tq AS SELECT id, str FROM test WHERE id > ?",
       " | ?:Int@79 | Create \"tq\""},
      {"CREATE VIEW IF NOT EXISTS tq AS SELECT name FROM test", " |  | Create \"tq\""},
      {"SELECT * FROM tq", "id:Int str:Text |  | Select false"},
      {"CREATE TEMP VIEW tv AS SELECT name FROM test", " |  | Create \"tv\""},
      {"DROP VIEW IF EXISTS tv", " |  | Drop \"tv\""},
      {"DROP VIEW IF EXISTS tv", " |  | Drop \"tv\""},
      {"CREATE VIRTUAL TABLE docs USING fts5(title, body UNINDEXED, content='', tokenize = 'porter')",
       " |  | Create \"docs\""},
      {"SELECT * FROM docs", "title:Text body:Text |  | Select false"},
      {"CREATE UNIQUE INDEX IF NOT EXISTS ix ON test (name COLLATE nocase DESC, (id + 1), str(10)) "
       "WHERE id > 0",
       " |  | CreateIndex \"ix\""},
      // Calls and CASTs are expressions, not checked; name(n) is a key prefix.
      {"CREATE INDEX ie ON test (lower(name), abs(id) DESC, json_extract(str, '$.k') COLLATE nocase, "
       "CAST(str AS INT), date(name), coalesce(id, 0), zzz(), str(10))",
       " |  | CreateIndex \"ie\""},
      {"DROP INDEX IF EXISTS main.ix", " |  | Drop \"ix\""},
      {"DROP INDEX ix", " |  | Drop \"ix\""},
      // ALTER TABLE, where renaming moves the table under its new name.
      {"ALTER TABLE tt RENAME TO tr", " |  | Alter \"tt\""},
      {"ALTER TABLE tr RENAME COLUMN a TO x, RENAME b TO y", " |  | Alter \"tr\""},
      {"SELECT * FROM tr", "x:Int y:Text |  | Select false"},
      {"ALTER TABLE tr ADD CONSTRAINT u UNIQUE (x), ADD PRIMARY KEY (x), ADD KEY k (y), "
       "ADD INDEX (y), ADD FOREIGN KEY (x) REFERENCES test (id), DROP CONSTRAINT u, "
       "DROP PRIMARY KEY, DROP FOREIGN KEY f, ADD key INT",
       " |  | Alter \"tr\""},
      {"SELECT * FROM tr", "x:Int y:Text key:Int |  | Select false"},
  };
  check(cases);
  EXPECT_FALSE(session.tables().exists("tt"));
  check_failures({
      {"CREATE TRIGGER bad AFTER INSERT ON test BEGIN INSERT INTO test2 VALUES (NEW.nope, 'x'); END",
       "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"CREATE TRIGGER bad AFTER INSERT ON test BEGIN SELECT other.id FROM test2; END",
       "Failure(\"no such table other\")"},
      {"CREATE TRIGGER bad AFTER INSERT ON nosuch BEGIN SELECT 1; END", "Failure(\"no such table nosuch\")"},
      {"CREATE TRIGGER bad WHILE INSERT ON test BEGIN SELECT 1; END", "Sql_parser.Error"},
      {"DROP VIEW nosuch", "Failure(\"no such table nosuch\")"},
      {"ALTER TABLE test RENAME TO test2", "Failure(\"table test2 already exists\")"},
      {"ALTER TABLE test RENAME nope TO x", "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"ALTER TABLE test RENAME id TO str", "RA.Schema.Error(_, \"Already has column str\")"},
      {"ALTER TABLE test MOVE TO x", "Sql_parser.Error"},
  });
}

TEST_F(Grammar, LiteralsPlaceholdersAndTests) {
  const Case cases[] = {
      {"SELECT NULL AS n, TRUE AS t, false, N'x', 'two\nlines' AS s FROM test",
       "n:Any t:Bool false:Bool :Text s:Text |  | Select false"},
      // A column named true wins over the literal.
      {"CREATE TABLE tf (true TEXT)", " |  | Create \"tf\""},
      {"SELECT true FROM tf WHERE true = ?", "true:Text | ?:Text@33 | Select false"},
      // ?NNN: the same number is the same argument.
      {"SELECT id FROM test WHERE id = ?1 OR str = ?2 OR name = ?1",
       "id:Int | @_n1:Int@31 @_n2:Text@43 @_n1:Text@56 | Select false"},
      {"SELECT id FROM test WHERE str IS NULL AND name IS NOT NULL AND id IS ? AND str IS NOT ? "
       "AND name IS DISTINCT FROM ? AND id IS NOT DISTINCT FROM ?",
       "id:Int | ?:Int@69 ?:Text@86 ?:Text@114 ?:Int@144 | Select false"},
      {"SELECT id IS NULL, (str IS NOT NULL) = ? FROM test", ":Bool :Bool | ?:Bool@39 | Select false"},
      // "is" stays a name where no operand stands on both sides.
      {"SELECT id is FROM test is WHERE is.id = 1", "is:Int |  | Select false"},
      {"SELECT CAST(? AS INTEGER), CAST(str AS REAL), CAST(id AS NVARCHAR(10)), CAST(id AS blob) "
       "FROM test",
       ":Int :Float :Text :Blob | ?:Any@12 | Select false"},
      {"SELECT str COLLATE nocase AS s FROM test WHERE name = ? COLLATE nocase ORDER BY str COLLATE "
       "binary DESC",
       "s:Text | ?:Text@54 | Select false"},
      // A subquery may name the columns of the FROM clause around it.
      {"SELECT * FROM test WHERE id IN (SELECT id FROM test2 WHERE test2.str = test.str AND id = ?)",
       "id:Int str:Text name:Text | ?:Int@89 | Select false"},
      {"SELECT * FROM test2 a WHERE EXISTS (SELECT * FROM test WHERE test.name = a.str AND name = ?)",
       "id:Int str:Text | ?:Text@90 | Select false"},
      {"DELETE FROM test WHERE EXISTS (SELECT * FROM test2 WHERE test2.str = test.str AND str = ?)",
       " | ?:Text@88 | Delete \"test\""},
  };
  check(cases);
  check_failures({
      {"SELECT id FROM test WHERE id IN (SELECT id FROM test2 WHERE nope = 1)",
       "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"SELECT CAST(id TO INT) FROM test", "Sql_parser.Error"},
      {"SELECT id FROM test WHERE id = ?x", "Sql_parser.Error"},
  });
}

// A subquery may name the columns of the statement around it where its own
// sources lack them; its placeholders take their types from those columns.
TEST_F(Grammar, CorrelatedSubqueriesSeeTheEnclosingStatement) {
  const Case cases[] = {
      {"UPDATE test SET str = (SELECT str FROM test2 WHERE test2.id = test.id AND str <> ?) "
       "WHERE id = (SELECT max(i) FROM t1 WHERE j = test.id + ?)",
       " | ?:Text@81 ?:Int@138 | Update Some \"test\""},
      // Unqualified, and the subquery's own sources first: test2's str, t1's j.
      {"UPDATE test SET name = (SELECT max(j) FROM t1 WHERE i = id AND ? = name) WHERE str = "
       "(SELECT str FROM test2 WHERE str = ?)",
       " | ?:Text@63 ?:Text@120 | Update Some \"test\""},
      {"UPDATE OR IGNORE test SET id = (SELECT count(*) FROM t1 WHERE t1.i = test.id) RETURNING id",
       "id:Int |  | Update Some \"test\""},
      // Names match the enclosing statement's whatever the case of their letters.
      {"UPDATE test SET name = (SELECT max(j) FROM t1 WHERE \"I\" = \"ID\" AND ? = \"Test\".\"Name\")",
       " | ?:Text@67 | Update Some \"test\""},
  };
  check(cases);
  check_failures({
      {"UPDATE test SET str = (SELECT nope FROM test2)", "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"UPDATE test SET str = (SELECT q.str FROM test2)", "Failure(\"no such table q\")"},
  });
}

// A SELECT list is read before its FROM clause, an upsert's DO UPDATE and
// an INSERT's RETURNING before the INSERT's table is at hand; their
// subqueries see them all the same, and each list only its own block's
// FROM clause.
TEST_F(Grammar, CorrelatedSubqueriesSeeScopesReadAfterThem) {
  const Case cases[] = {
      {"SELECT id, (SELECT count(*) FROM t1 WHERE t1.i = test.id AND j = ?) AS n FROM test",
       "id:Int n:Int | ?:Int@65 | Select false"},
      // Unqualified, and the subquery's own sources first: t2's j, t1's i.
      {"SELECT (SELECT max(k) FROM t2 WHERE j = i AND ? = i) FROM t1",
       ":Int | ?:Int@46 | Select false"},
      {"SELECT (SELECT str FROM test2 WHERE str = ? AND id = test.id) FROM test",
       ":Text | ?:Text@42 | Select false"},
      {"SELECT (SELECT (SELECT x.name)) AS n FROM test AS x", "n:Text |  | Select false"},
      {"SELECT (SELECT count(*) FROM test WHERE test.id = a.i AND test.str = ?) FROM t1 a JOIN t2 b "
       "ON a.j = b.j",
       ":Int | ?:Text@69 | Select false"},
      {"SELECT (SELECT test.str) FROM test UNION SELECT (SELECT test2.str) FROM test2",
       ":Text |  | Select false"},
      {"SELECT * FROM test WHERE EXISTS (SELECT (SELECT test.id + t1.i + ?) FROM t1)",
       "id:Int str:Text name:Text | ?:Int@65 | Select false"},
      // The view is registered once, with the subquery's column.
      {"CREATE VIEW v AS SELECT (SELECT t1.i) AS x, (SELECT str FROM test WHERE id = t1.j) FROM t1",
       " |  | Create \"v\""},
      {"SELECT * FROM v", "x:Int :Text |  | Select false"},
      {"INSERT INTO t1 (i, j) VALUES (?, ?) ON CONFLICT (i) DO UPDATE SET j = (SELECT max(k) FROM t2 "
       "WHERE t2.j = excluded.j AND k <> t1.i + ?) WHERE (SELECT count(*) FROM test2 WHERE id = t1.j) > ?",
       " | ?:Int@30 ?:Int@33 ?:Int@133 ?:Int@189 | Insert (None, \"t1\")"},
      {"INSERT INTO test2 VALUES (?, ?) RETURNING (SELECT count(*) FROM t1 WHERE t1.i = test2.id) AS n",
       "n:Int | ?:Int@26 ?:Text@29 | Insert (None, \"test2\")"},
      {"INSERT INTO t1 (i, j) VALUES (?, ?) ON DUPLICATE KEY UPDATE j = (SELECT max(k) FROM t2 WHERE "
       "t2.j = t1.j AND ? < t1.i)",
       " | ?:Int@30 ?:Int@33 ?:Int@109 | Insert (None, \"t1\")"},
  };
  check(cases);
  check_failures({
      // FROM's own subqueries, a compound's other parts and the names of
      // none of them fail as they did.
      {"SELECT * FROM test, (SELECT test.id) AS s", "Failure(\"no such table test\")"},
      {"SELECT (SELECT test2.str) FROM test UNION SELECT str FROM test2", "Failure(\"no such table test2\")"},
      {"SELECT (SELECT nope FROM t1) FROM test", "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"SELECT (SELECT q.id) FROM test", "Failure(\"no such table q\")"},
      // Past the subquery, the statement's own failure.
      {"SELECT (SELECT test.id) FROM test WHERE nope = 1", "RA.Schema.Error(_, \"missing attribute : nope\")"},
  });
}

TEST_F(Grammar, FunctionsAreTypedByTheirTable) {
  const Case cases[] = {
      // Placeholders take the argument types the table gives.
      {"SELECT substr(str, ?, ?), round(?, ?), trim(?), typeof(id) FROM test",
       ":Text :Float :Text :Text | ?:Int@19 ?:Int@22 ?:Float@32 ?:Int@35 ?:Text@44 | Select false"},
      // Common type only where the arguments share one.
      {"SELECT ifnull(str, ?), nullif(id, ?), iif(id > 0, ?, name) FROM test",
       ":Text :Int :Text | ?:Text@19 ?:Int@34 ?:Text@50 | Select false"},
      {"SELECT datetime('now'), date(?), strftime(?, ?), julianday(?), json_extract(str, ?) FROM test",
       ":Text :Text :Text :Float :Any | ?:Any@29 ?:Text@42 ?:Any@45 ?:Any@59 ?:Text@81 | Select false"},
      {"SELECT replace(str, ?, ?), last_insert_rowid(), changes() FROM test",
       ":Text :Int :Int | ?:Text@20 ?:Text@23 | Select false"},
      // An unknown function is Any, and so are its placeholders.
      {"SELECT my_func(id, ?) FROM test", ":Any | ?:Any@19 | Select false"},
      // Aggregates: DISTINCT, and the single-row rule.
      {"SELECT count(DISTINCT str), group_concat(DISTINCT name) FROM test", ":Int :Text |  | Select true"},
      {"SELECT total(id) FROM test", ":Float |  | Select true"},
      {"SELECT row_number() FROM test", ":Int |  | Select false"},
      // The first eleven share their arguments' type with the placeholders.
      {"SELECT max(str), avg(?), length(?), coalesce(?, 'a') FROM test",
       ":Text :Float :Int :Text | ?:Any@21 ?:Any@32 ?:Text@45 | Select false"},
  };
  check(cases);
}

// The table m has a column of each kind, n without a type.
TEST_F(Grammar, AggregatesTakeTheTypesOfTheirArguments) {
  const Case cases[] = {
      {"CREATE TABLE m (i INT, f REAL, t TEXT, d DATETIME, n)", " |  | Create \"m\""},
      {"SELECT count(f), min(t), max(d), min(f), max(i) FROM m", ":Int :Text :Datetime :Float :Int |  | Select true"},
      {"SELECT sum(f), sum(i), sum(t), sum(DISTINCT f), avg(i), avg(f), total(i) FROM m",
       ":Float :Int :Int :Float :Float :Float :Float |  | Select true"},
      // No known type: Int, as are max(*) and a typeless column's max.
      {"SELECT max(*), max(?), sum(?), avg(?), max(n) FROM m",
       ":Int :Int :Int :Float :Int | ?:Any@19 ?:Any@27 ?:Any@35 | Select true"},
      // Several arguments: their common type, which a placeholder takes;
      // none in common is Int.
      {"SELECT max(t, ?), min(f, 1.5), max(i, f) FROM m", ":Text :Float :Int | ?:Text@14 | Select false"},
      {"SELECT t FROM m GROUP BY t HAVING sum(f) > ? AND max(d) < ?",
       "t:Text | ?:Float@43 ?:Datetime@58 | Select false"},
      {"SELECT i, avg(f) OVER (), sum(f) FILTER (WHERE i > ?), max(t) OVER (ORDER BY i) FROM m",
       "i:Int :Float :Float :Text | ?:Int@51 | Select false"},
  };
  check(cases);
}

TEST_F(Grammar, ArithmeticIsFloatOverAFloatOperand) {
  const Case cases[] = {
      {"CREATE TABLE m (i INT, f REAL, t TEXT, n)", " |  | Create \"m\""},
      {"SELECT f * 1.1, i * 2, i / 2, i % 2, f % 2, i - f, n + 1, n * f, t + 1 FROM m",
       ":Float :Int :Int :Int :Float :Float :Int :Float :Int |  | Select false"},
      // Bit operators are Int; unary operators leave their operand as it is.
      {"SELECT f & 1, f | i, f << 2, f >> 1, -f, ~i, +t FROM m",
       ":Int :Int :Int :Int f:Float i:Int t:Text |  | Select false"},
      // Placeholders take the type of the operands they stand with.
      {"SELECT ? + ?, f + ?, (f + 1) * ?, i - ? FROM m",
       ":Int :Float :Float :Int | ?:Any@7 ?:Any@11 ?:Float@18 ?:Float@31 ?:Int@38 | Select false"},
      {"SELECT i FROM m WHERE f * 1.1 > ? AND i + ? < ? AND (i + f) / 2 = ?",
       "i:Int | ?:Float@32 ?:Int@42 ?:Int@46 ?:Float@66 | Select false"},
      // Bounds of another type than the operand, as in i BETWEEN 1.5 AND ?,
      // leave a placeholder among them untyped.
      {"SELECT i FROM m WHERE i BETWEEN f - ? AND ?", "i:Int | ?:Float@36 ?:Any@42 | Select false"},
  };
  check(cases);
}

// A compound query's column, an INSERT ... SELECT's target and a join's
// common column take values of another type where SQLite would: Any with
// anything, Int with Float.
TEST_F(Grammar, ColumnsOfTwoQueriesShareAType) {
  const Case cases[] = {
      {"CREATE TABLE s (i INT, f REAL, t TEXT, n)", " |  | Create \"s\""},
      {"SELECT max(f) FROM s UNION SELECT 0", ":Float |  | Select false"},
      {"SELECT i, t FROM s UNION SELECT f, t FROM s EXCEPT SELECT n, n FROM s",
       "i:Any t:Any |  | Select false"},
      {"SELECT NULL UNION SELECT 1", ":Any |  | Select false"},
      {"INSERT INTO s (i, n) SELECT avg(f), 'x' FROM s", " |  | Insert (None, \"s\")"},
      {"SELECT * FROM s NATURAL JOIN (SELECT 'a' AS n, 2 AS k)", "n:Any i:Int f:Float t:Text k:Int |  | Select false"},
      {"SELECT i FROM s JOIN (SELECT 'a' AS n) USING (n)", "i:Int |  | Select false"},
  };
  check(cases);
}

// DECIMAL and its kin are Float with a scale above 0; INT1 to INT8 and
// MySQL's YEAR are Int; a column without a type is Any.
TEST_F(Grammar, TypeNamesOfNumbers) {
  const Case cases[] = {
      {"CREATE TABLE k (a INT1, b INT2, c INT3, d INT4, e INT8 UNSIGNED, f DECIMAL(10,2), "
       "g DECIMAL(10), h DECIMAL(10,0), i NUMERIC(5, 1) UNSIGNED, j NUMBER(3,2), k FIXED(4,1), "
       "l DEC(4,1) ZEROFILL, m NUMERIC, n YEAR, o FLOAT(10,2), p INT(10,2), q, r PRIMARY KEY)",
       " |  | Create \"k\""},
      {"SELECT * FROM k",
       "a:Int b:Int c:Int d:Int e:Int f:Float g:Int h:Int i:Float j:Float k:Float l:Float m:Int "
       "n:Int o:Float p:Int q:Any r:Any |  | Select false"},
      {"SELECT CAST(a AS DECIMAL(8,3)), CAST(a AS DECIMAL(8)), CAST(a AS YEAR), CAST(a AS INT8), year(n) FROM k",
       ":Float :Int :Int :Int :Any |  | Select false"},
      // A typeless column gives its placeholders nothing to go by.
      {"UPDATE k SET q = ? WHERE r = ? AND f = ?", " | ?:Any@17 ?:Any@29 ?:Float@39 | Update Some \"k\""},
      {"INSERT INTO k (q, n) VALUES (?, ?)", " | ?:Any@29 ?:Int@32 | Insert (None, \"k\")"},
  };
  check(cases);
}

// SELECT without FROM, WITH, VALUES as a query, NULLS FIRST/LAST and whole
// queries in FROM.
TEST_F(Grammar, QueriesOfSqlite) {
  const Case cases[] = {
      {"SELECT 1", ":Int |  | Select false"},
      {"SELECT 1 AS one, ? || 'x', count(*) WHERE ? > 1", "one:Int :Text :Int | ?:Text@17 ?:Int@42 | Select false"},
      {"SELECT max(1)", ":Int |  | Select true"},
      {"SELECT ALL str FROM test WHERE name LIKE ? ESCAPE '!'", "str:Text | ?:Text@41 | Select false"},
      // A query without FROM in a subquery sees the sources around it.
      {"SELECT id FROM test WHERE str IN (SELECT name UNION SELECT name || ?)", "id:Int | ?:Text@67 | Select false"},
      {"SELECT * FROM (SELECT id FROM test UNION SELECT id FROM test2)", "id:Int |  | Select false"},
      {"SELECT * FROM (SELECT id, str FROM test ORDER BY str NULLS LAST LIMIT ?) AS s WHERE s.id = ?",
       "id:Int str:Text | @limit:Int@70 ?:Int@91 | Select false"},
      {"SELECT id FROM test ORDER BY id DESC NULLS FIRST, str NULLS LAST", "id:Int |  | Select false"},
      // Each table of WITH is a source of the rest of the statement, its
      // parameters first.
      {"WITH c AS (SELECT id, str FROM test WHERE name = ?), d (k) AS (SELECT id FROM c) "
       "SELECT c.str, d.k FROM c JOIN d ON c.id = d.k WHERE k > ?",
       "str:Text k:Int | ?:Text@49 ?:Int@137 | Select false"},
      {"WITH RECURSIVE cnt(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM cnt WHERE x < ?) SELECT x FROM cnt",
       "x:Int | ?:Int@77 | Select false"},
      {"WITH RECURSIVE r AS NOT MATERIALIZED (VALUES (1, 'a') UNION SELECT column1 + 1, column2 FROM r) "
       "SELECT * FROM r",
       "column1:Int column2:Text |  | Select false"},
      // A table of WITH hides a registered one of the same name.
      {"WITH test AS (SELECT 1 AS q) SELECT * FROM test", "q:Int |  | Select false"},
      {"SELECT id FROM test WHERE id IN (WITH q AS (SELECT id FROM test2 WHERE str = ?) SELECT id FROM q)",
       "id:Int | ?:Text@77 | Select false"},
      {"SELECT * FROM (WITH q AS (SELECT 2 AS two) SELECT two FROM q)", "two:Int |  | Select false"},
      {"WITH q AS (SELECT id FROM test2) SELECT id FROM test WHERE id IN q", "id:Int |  | Select false"},
      {"CREATE VIEW v AS WITH c AS (SELECT id AS k FROM test2) SELECT k FROM c", " |  | Create \"v\""},
      {"SELECT * FROM v", "k:Int |  | Select false"},
      // VALUES: columns column1, ... of their values' common type.
      {"VALUES (1, 'a', ?), (?, ?, NULL)", "column1:Int column2:Text column3:Any | ?:Any@16 ?:Int@21 ?:Text@24 | Select false"},
      {"SELECT column2 FROM (VALUES (1, 2.5), (2, NULL)) AS v WHERE column1 = ?", "column2:Float | ?:Int@70 | Select false"},
      {"SELECT id FROM test WHERE id = ? UNION VALUES (2), (?)", "id:Int | ?:Int@31 ?:Int@52 | Select false"},
  };
  check(cases);
  check_failures({
      {"SELECT *", "Failure(\"no tables specified\")"},
      {"VALUES (1, 2), (3)", "Failure(\"all VALUES must have the same number of terms\")"},
      {"WITH c (a, b) AS (SELECT 1) SELECT * FROM c", "Failure(\"table c has 1 values for 2 columns\")"},
      // The tables of WITH end with their statement, or with their query.
      {"SELECT * FROM c", "Failure(\"no such table c\")"},
      {"SELECT * FROM (WITH q AS (SELECT 1 AS a) SELECT a FROM q), q", "Failure(\"no such table q\")"},
      {"WITH c AS (SELECT * FROM c) SELECT 1", "Failure(\"no such table c\")"},
  });
}

// Several rows, upserts, RETURNING (result columns on a data change, whose
// kind stays), UPDATE ... FROM, ORDER BY and LIMIT on DELETE.
TEST_F(Grammar, DataChangesOfSqliteAndMysql) {
  const Case cases[] = {
      {"INSERT INTO test VALUES (1, 'a', 'b'), (?, ?, ?)", " | ?:Int@40 ?:Text@43 ?:Text@46 | Insert (None, \"test\")"},
      {"INSERT INTO test (name, id) VALUES (?, 1), (?, ?) RETURNING id, name || str AS label",
       "id:Int label:Text | ?:Text@36 ?:Text@44 ?:Int@47 | Insert (None, \"test\")"},
      {"INSERT INTO test DEFAULT VALUES RETURNING *", "id:Int str:Text name:Text |  | Insert (None, \"test\")"},
      {"INSERT OR IGNORE INTO test2 DEFAULT VALUES", " |  | Insert (None, \"test2\")"},
      // Upserts: the proposed row is `excluded`; names without it are the table's.
      {"INSERT INTO test (id, str) VALUES (?, ?) ON CONFLICT (id) WHERE name = ? DO UPDATE SET "
       "str = excluded.str || ?, name = ? WHERE test.id > ? RETURNING str",
       "str:Text | ?:Int@35 ?:Text@38 ?:Text@71 ?:Text@109 ?:Text@119 ?:Int@137 | Insert (None, \"test\")"},
      {"INSERT INTO test2 VALUES (?, ?) ON CONFLICT (id) DO NOTHING ON CONFLICT DO UPDATE SET id = id + ?",
       " | ?:Int@26 ?:Text@29 ?:Int@96 | Insert (None, \"test2\")"},
      // MySQL: VALUES(c) is the proposed value of c.
      {"INSERT INTO test2 (id, str) VALUES (?, ?) ON DUPLICATE KEY UPDATE str = VALUES(str), id = id + ?",
       " | ?:Int@36 ?:Text@39 ?:Int@95 | Insert (None, \"test2\")"},
      {"INSERT INTO test2 SET id = ?, str = ? ON DUPLICATE KEY UPDATE str = CONCAT(VALUES(str), ?)",
       " | ?:Int@27 ?:Text@36 ?:Text@88 | Insert (None, \"test2\")"},
      {"UPDATE test SET str = ? WHERE id = ? RETURNING name, id + ? AS next",
       "name:Text next:Int | ?:Text@22 ?:Int@35 ?:Int@58 | Update Some \"test\""},
      // UPDATE ... FROM: the targets are the table's columns.
      {"UPDATE test SET str = t2.str, id = ? FROM test2 AS t2 JOIN t1 ON t1.i = t2.id WHERE t2.id = test.id AND j = ?",
       " | ?:Int@35 ?:Int@108 | Update Some \"test\""},
      {"UPDATE test SET name = s.str FROM (SELECT * FROM test2 WHERE id > ?) AS s WHERE s.id = test.id RETURNING test.name",
       "name:Text | ?:Int@66 | Update Some \"test\""},
      {"DELETE FROM test WHERE id = ? RETURNING str, name", "str:Text name:Text | ?:Int@28 | Delete \"test\""},
      {"DELETE FROM test WHERE id > ? ORDER BY str LIMIT ? OFFSET ?",
       " | ?:Int@28 @limit:Int@49 @offset:Int@58 | Delete \"test\""},
      {"DELETE FROM test LIMIT 10", " |  | Delete \"test\""},
      // RETURNING before ORDER BY and LIMIT; placeholders in text order.
      {"DELETE FROM test WHERE id = ? RETURNING str || ? AS s ORDER BY name || ? LIMIT ?",
       "s:Text | ?:Int@28 ?:Text@47 ?:Text@71 @limit:Int@79 | Delete \"test\""},
      {"DELETE FROM test RETURNING id LIMIT ?", "id:Int | @limit:Int@36 | Delete \"test\""},
      {"UPDATE test SET str = ? WHERE id = ? RETURNING id * ? AS k ORDER BY name LIMIT ? OFFSET ?",
       "k:Int | ?:Text@22 ?:Int@35 ?:Int@52 @limit:Int@79 @offset:Int@88 | Update Some \"test\""},
      {"UPDATE test SET str = 'x' RETURNING * LIMIT 1", "id:Int str:Text name:Text |  | Update Some \"test\""},
      {"UPDATE test SET test.str = ?, name = ? LIMIT ?",
       " | ?:Text@27 ?:Text@37 @limit:Int@45 | Update Some \"test\""},
      {"UPDATE test SET str = 'x' FROM test2 returning test.id", "id:Int |  | Update Some \"test\""},
      {"INSERT INTO test2 SELECT id, str FROM test WHERE id > ? RETURNING id", "id:Int | ?:Int@54 | Insert (None, \"test2\")"},
      // Upserts after a query: not right after FROM's last table, as in SQLite.
      {"INSERT INTO test2 SELECT id, str FROM test WHERE true ON CONFLICT (id) DO UPDATE SET str = "
       "excluded.str || ? RETURNING id",
       "id:Int | ?:Text@107 | Insert (None, \"test2\")"},
      {"INSERT INTO test2 (id, str) SELECT 1, 'a' UNION SELECT id, str FROM test ORDER BY 1 LIMIT ? "
       "ON CONFLICT DO NOTHING",
       " | @limit:Int@90 | Insert (None, \"test2\")"},
      {"INSERT INTO test2 SELECT test.id, test.str FROM test JOIN test2 USING (id) ON CONFLICT DO NOTHING",
       " |  | Insert (None, \"test2\")"},
      {"WITH w AS (SELECT id, str FROM test) INSERT INTO test2 SELECT * FROM w GROUP BY id ON DUPLICATE "
       "KEY UPDATE str = ?",
       " | ?:Text@113 | Insert (None, \"test2\")"},
      // "returning" stays a name where it was one.
      {"CREATE TABLE r (returning INT, x INT)", " |  | Create \"r\""},
      {"UPDATE r returning SET x = returning WHERE returning IS NULL", " |  | Update None"},
      {"INSERT INTO r SELECT x returning, returning FROM r", " |  | Insert (None, \"r\")"},
      {"DELETE FROM r WHERE x = returning", " |  | Delete \"r\""},
      {"INSERT INTO r (returning, x) VALUES (1, 2) RETURNING returning", "returning:Int |  | Insert (None, \"r\")"},
      {"CREATE TABLE unnamed AS SELECT 1, 2", " |  | Create \"unnamed\""},
  };
  check(cases);
  check_failures({
      {"INSERT INTO test2 VALUES (1, 'a'), (2)", "Failure(\"Expected 2 expressions in VALUES list, 1 provided\")"},
      // Unnamed columns are counted before a value is paired with one by name.
      {"INSERT INTO unnamed VALUES (1)", "Failure(\"Expected 2 expressions in VALUES list, 1 provided\")"},
      {"INSERT INTO unnamed VALUES (1, 2)", "RA.Schema.Error(_, \"duplicate attribute : \")"},
      {"SELECT \"\" FROM unnamed", "RA.Schema.Error(_, \"duplicate attribute : \")"},
      {"INSERT INTO test2 VALUES (1, 'a') ON CONFLICT (nope) DO NOTHING",
       "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"INSERT INTO test2 VALUES (1, 'a') ON DUPLICATE KEY UPDATE str = excluded.str",
       "Failure(\"no such table excluded\")"},
      {"UPDATE test SET str = t2.str FROM test2 AS t2 WHERE id = 1", "RA.Schema.Error(_, \"duplicate attribute : id\")"},
      {"UPDATE test SET nope = 1 FROM test2", "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"DELETE FROM test RETURNING nope", "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"INSERT INTO test2 SELECT id, str FROM test ON CONFLICT DO NOTHING",
       "Failure(\"an upsert after a FROM clause needs a WHERE clause before it\")"},
      {"INSERT INTO test2 SELECT test.id, test.str FROM test JOIN t1 ON CONFLICT DO NOTHING", "Sql_parser.Error"},
      // As in SQLite, RETURNING does not follow ORDER BY or LIMIT.
      {"DELETE FROM test ORDER BY id LIMIT 1 RETURNING id", "Sql_parser.Error"},
  });
}

// The words the new forms start with (with, nulls, filter, over) stay names
// wherever a name stood: WITH, NULLS, FILTER and OVER are keywords only
// where no name could be.
TEST_F(Grammar, WordsOfNewFormsStayNames) {
  const Case cases[] = {
      {"CREATE TABLE w (with foo AS (1), nulls last, filter INT, over INT)", " |  | Create \"w\""},
      {"CREATE TABLE u (a foo with bar, b INT)", " |  | Create \"u\""},
      {"ALTER TABLE u ADD nulls FIRST", " |  | Alter \"u\""},
      {"SELECT * FROM u", "nulls:Any a:Any b:Int |  | Select false"},
      {"SELECT CAST(b AS with foo) FROM u", ":Int |  | Select false"},
      {"CREATE VIRTUAL TABLE d USING fts5(with unindexed, x)", " |  | Create \"d\""},
      {"SELECT with, nulls FROM w ORDER BY with", "with:Any nulls:Any |  | Select false"},
      {"SELECT count(*) filter FROM w", "filter:Int |  | Select true"},
      {"SELECT max(with) over FROM w ORDER BY over", "over:Int |  | Select true"},
      {"SELECT (with) FROM w AS with WHERE with.filter IN (with, 2)", "with:Any |  | Select false"},
      {"INSERT INTO w (over) SELECT max(b) with FROM u", " |  | Insert (None, \"w\")"},
  };
  check(cases);
}

// FILTER keeps an aggregate one; OVER makes any call a window function,
// never an aggregate for the single-row rule. Their placeholders are typed
// by their own expressions; a frame's offsets are Int.
TEST_F(Grammar, FiltersAndWindows) {
  const Case cases[] = {
      {"SELECT count(*) FILTER (WHERE id > ?) FROM test", ":Int | ?:Int@35 | Select true"},
      {"SELECT max(id) OVER (), sum(id) FILTER (WHERE str = ?) OVER (PARTITION BY name) FROM test",
       ":Int :Int | ?:Text@52 | Select false"},
      {"SELECT row_number() OVER (PARTITION BY str ORDER BY id DESC NULLS LAST ROWS BETWEEN ? PRECEDING "
       "AND CURRENT ROW EXCLUDE NO OTHERS) AS r FROM test",
       "r:Int | ?:Int@84 | Select false"},
      {"SELECT lag(str, ?) OVER w AS prev, id FROM test WHERE id > ? WINDOW w AS (ORDER BY id + ? "
       "GROUPS UNBOUNDED PRECEDING EXCLUDE GROUP)",
       "prev:Any id:Int | ?:Int@16 ?:Int@59 ?:Int@88 | Select false"},
      // A base window, alone or with ORDER BY and a frame.
      {"SELECT sum(id) OVER (w), rank() OVER (w ORDER BY str || ? ROWS BETWEEN ? PRECEDING AND CURRENT "
       "ROW) FROM test WINDOW w AS (PARTITION BY name)",
       ":Int :Int | ?:Text@56 ?:Int@71 | Select false"},
      // "window" stays an alias.
      {"SELECT id FROM test window WHERE window.id = 1", "id:Int |  | Select false"},
  };
  check(cases);
  check_failures({
      {"SELECT (id) FILTER (WHERE id > 1) FROM test", "Failure(\"FILTER and OVER follow a function call\")"},
      // As in SQLite, a base window's partition stays.
      {"SELECT rank() OVER (w PARTITION BY id) FROM test WINDOW w AS (ORDER BY id)", "Sql_parser.Error"},
      {"SELECT rank() OVER (ORDER BY id SIDEWAYS 2 PRECEDING) FROM test", "Sql_parser.Error"},
  });
}

// IF EXISTS and IF NOT EXISTS mean what they say.
TEST_F(Grammar, ConditionalDefinitionsSucceedWithoutChange) {
  const Case cases[] = {
      {"DROP TABLE IF EXISTS nosuch", " |  | Drop \"nosuch\""},
      {"CREATE TABLE IF NOT EXISTS test (q INT)", " |  | Create \"test\""},
      {"SELECT * FROM test", "id:Int str:Text name:Text |  | Select false"},
      {"CREATE TEMPORARY TABLE IF NOT EXISTS fresh (q INT)", " |  | Create \"fresh\""},
      {"DROP TABLE IF EXISTS fresh", " |  | Drop \"fresh\""},
  };
  check(cases);
  EXPECT_FALSE(session.tables().exists("fresh"));
}

TEST_F(Grammar, OperatorsGroupAsTheirPlaceholdersShow) {
  const Case cases[] = {
      // The pattern of LIKE ends before AND; NOT takes the row of AND.
      {"SELECT id FROM test WHERE name LIKE ? AND id = ?", "id:Int | ?:Text@36 ?:Int@47 | Select false"},
      {"SELECT id FROM test WHERE id = ? AND name LIKE ?", "id:Int | ?:Int@31 ?:Text@47 | Select false"},
      {"SELECT id FROM test WHERE NOT id = ? AND str = ?", "id:Int | ?:Int@35 ?:Text@47 | Select false"},
      {"SELECT id FROM test WHERE name NOT GLOB ? ESCAPE ?", "id:Int | ?:Text@40 ?:Text@49 | Select false"},
      // The lower bound of BETWEEN ends at its AND; a sign applies to one operand.
      {"SELECT id FROM test WHERE id BETWEEN ? AND ?", "id:Int | ?:Int@37 ?:Int@43 | Select false"},
      {"SELECT id FROM test WHERE id BETWEEN -1 AND ? AND str = ?",
       "id:Int | ?:Int@44 ?:Text@56 | Select false"},
      {"SELECT id FROM test WHERE id NOT BETWEEN ? + 1 AND 5", "id:Int | ?:Int@41 | Select false"},
      // LIKE and IN within the lower bound.
      {"SELECT id FROM test WHERE id BETWEEN str LIKE ? AND ?", "id:Int | ?:Text@46 ?:Any@52 | Select false"},
      {"SELECT id FROM test WHERE id BETWEEN str LIKE ? ESCAPE ? AND ?",
       "id:Int | ?:Text@46 ?:Text@55 ?:Any@61 | Select false"},
      {"SELECT id FROM test WHERE ? BETWEEN id IN (SELECT id FROM test2 WHERE str = ?) AND ?",
       "id:Int | ?:Any@26 ?:Text@76 ?:Any@83 | Select false"},
      {"SELECT id FROM test WHERE ? BETWEEN id NOT IN (?, 2) AND id NOT IN (SELECT id FROM test2)",
       "id:Int | ?:Int@26 ?:Int@47 | Select false"},
      // Comparisons bind looser than arithmetic, which binds looser than ||.
      {"select test.name,other.name as other_name from test, test as other where "
       "test.id=other.id + @delta",
       "name:Text other_name:Text | @delta:Int@92 | Select false"},
      {"select test.name from test where test.id + @x = ? or test.id - @x = ?",
       "name:Text | @x:Int@43 ?:Int@48 @x:Int@63 ?:Int@68 | Select false"},
      {"select str from test where id>=@id and id-@x<@id",
       "str:Text | @id:Int@31 @x:Int@42 @id:Int@45 | Select false"},
      {"SELECT id FROM test WHERE str = ? || name", "id:Int | ?:Text@32 | Select false"},
      {"SELECT id FROM test WHERE ? = id < 1", "id:Int | ?:Bool@26 | Select false"},
      {"SELECT id FROM test WHERE id < 1 < 2", "id:Int |  | Select false"},
      {"SELECT id FROM test WHERE id = ? ISNULL", "id:Int | ?:Int@31 | Select false"},
      {"SELECT id FROM test WHERE str ISNULL AND id = -?", "id:Int | ?:Int@47 | Select false"},
      // IS NOT e is IS of NOT e, unlike SQLite's (a IS NOT NULL) = ?: kept as
      // it was accepted.
      {"SELECT id FROM test WHERE id IS NOT NULL = ?", "id:Int | ?:Any@43 | Select false"},
      // IN takes only the operand before it.
      {"SELECT id FROM test WHERE id IN (1, 2, ?)", "id:Int | ?:Int@39 | Select false"},
      {"SELECT id FROM test WHERE ? = id IN (1, 2)", "id:Int | ?:Int@26 | Select false"},
      {"SELECT id FROM test WHERE id NOT IN (SELECT id FROM test2 WHERE str = ?)",
       "id:Int | ?:Text@70 | Select false"},
      {"SELECT id FROM test WHERE id IN test2", "id:Int |  | Select false"},
      {"SELECT id FROM test WHERE NOT EXISTS (SELECT * FROM test2 WHERE id = ?)",
       "id:Int | ?:Int@69 | Select false"},
      {"SELECT id FROM test WHERE id = ANY (SELECT id FROM test2)", "id:Int |  | Select false"},
  };
  check(cases);
}

TEST_F(Grammar, InferenceFollowsTheOperands) {
  const Case cases[] = {
      {"select str, case when id > @id then name when id < @id then 'qqq' else @def end as q from test",
       "str:Text q:Any | @id:Int@27 @id:Int@51 @def:Any@71 | Select false"},
      {"SELECT id FROM test WHERE ? = ?", "id:Int | ?:Any@26 ?:Any@30 | Select false"},
      {"SELECT coalesce(?, 1) FROM test", ":Int | ?:Int@16 | Select false"},
      {"SELECT id FROM test WHERE id = coalesce(?, ?)", "id:Int | ?:Any@40 ?:Any@43 | Select false"},
      {"SELECT lower(?) FROM test", ":Text | ?:Any@13 | Select false"},
      {"SELECT count(*), count() FROM test", ":Int :Int |  | Select true"},
      {"SELECT * FROM t1 NATURAL JOIN t2 WHERE j > @x", "j:Int i:Int k:Int | @x:Int@43 | Select false"},
      {"SELECT * FROM t1 NATURAL JOIN t2 WHERE t2.j > @x", "j:Int i:Int k:Int | @x:Int@46 | Select false"},
      {"SELECT id FROM test WHERE test.id = 1 AND main.test.id = 1", "id:Int |  | Select false"},
      {"SELECT id FROM test ORDER BY ? + id, str", "id:Int | ?:Int@29 | Select false"},
      // A result column named in ORDER BY next to a qualified source column.
      {"SELECT id AS k FROM test ORDER BY test.str, ? + k", "k:Int | ?:Int@44 | Select false"},
      // A subquery used as a value has the type of its one column.
      {"SELECT (SELECT str FROM test WHERE id = ?) FROM test2", ":Text | ?:Int@40 | Select false"},
      {"SELECT id FROM test WHERE str = (SELECT str FROM test2 WHERE id = ?)",
       "id:Int | ?:Int@66 | Select false"},
      {"SELECT id FROM test WHERE str IN ( SELECT str FROM test2 )", "id:Int |  | Select false"},
      {"SELECT id FROM test WHERE str = (SELECT max(str) FROM test2) || ?",
       "id:Int | ?:Text@64 | Select false"},
  };
  check(cases);
}

TEST_F(Grammar, FailuresOfTheRulesAndOfInference) {
  check_failures({
      {"select id from test x y", "Sql_parser.Error"},
      {"(SELECT id FROM test)", "Sql_parser.Error"},
      {"SELECT id FROM test WHERE id = 1 = 2", "Sql_parser.Error"},
      {"SELECT id FROM test WHERE id < 1 <> 2", "Sql_parser.Error"},
      {"SELECT id FROM test WHERE name LIKE ? = 1", "Sql_parser.Error"},
      {"SELECT id FROM test WHERE (id, str) IN (SELECT id, str FROM test2)", "Sql_parser.Error"},
      {"SELECT id FROM test WHERE id NOT IN test2", "Sql_parser.Error"},
      {"CREATE LOCAL TABLE u (a INT)", "Sql_parser.Error"},
      {"DELETE FROM test AS t", "Sql_parser.Error"},
      {"SELECT a FROM test", "RA.Schema.Error(_, \"missing attribute : a\")"},
      {"SELECT q.a FROM test", "Failure(\"no such table q\")"},
      {"SELECT id FROM test WHERE id IN (SELECT id, str FROM test2)",
       "RA.Schema.Error(_, \"only one column allowed for SELECT operator in this expression\")"},
      {"SELECT id FROM test, test2", "RA.Schema.Error(_, \"duplicate attribute : id\")"},
      {"SELECT * FROM test AS a WHERE test.id = 1", "Failure(\"no such table test\")"},
      {"SELECT id FROM test UNION SELECT str FROM test",
       "RA.Schema.Error(_, \"[{name =\\\"id\\\"; domain =Int}] not equal to [{name =\\\"str\\\"; "
       "domain =Text}]\")"},
      {"SELECT * FROM t1 NATURAL JOIN test2",
       "RA.Schema.Error(_, \"no common attributes for natural join of [i,j] and [id,str]\")"},
      {"SELECT id FROM test WHERE id IN nosuch", "Failure(\"no such table nosuch\")"},
      {"insert into test values (1,2)", "Failure(\"Expected 3 expressions in VALUES list, 2 provided\")"},
      {"insert into test (str,name) values (1,'str','name')",
       "Failure(\"Expected 2 expressions in VALUES list, 3 provided\")"},
      {"INSERT INTO test SELECT id, str FROM test2",
       "RA.Schema.Error(_, \"[{name =\\\"id\\\"; domain =Int}; {name =\\\"str\\\"; domain =Text};\\n "
       "{name =\\\"name\\\"; domain =Text}] not equal to [{name =\\\"id\\\"; domain =Int}; "
       "{name =\\\"str\\\"; domain =Text}]\")"},
      {"INSERT INTO test (nope) VALUES", "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"update test, (select * from test2) as x set test.name = x.name where test.id=x.id",
       "RA.Schema.Error(_, \"missing attribute : name\")"},
      {"update test, (select * from test2) as x set test.str = str where test.id=x.id",
       "RA.Schema.Error(_, \"duplicate attribute : str\")"},
      {"UPDATE nosuch SET a = 1", "Failure(\"no such table nosuch\")"},
      {"CREATE TABLE test (a INT)", "Failure(\"table test already exists\")"},
      {"CREATE TABLE u LIKE nosuch", "Failure(\"no such table nosuch\")"},
      {"DROP TABLE nosuch", "Failure(\"no such table nosuch\")"},
      {"CREATE INDEX i ON test (nope)", "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"CREATE INDEX i ON test (lower(name), nope(20))", "RA.Schema.Error(_, \"missing attribute : nope\")"},
      {"CREATE INDEX i ON nosuch (id)", "Failure(\"no such table nosuch\")"},
      {"ALTER TABLE test ADD id INT", "RA.Schema.Error(_, \"Already has column id\")"},
      {"ALTER TABLE test ADD c INT AFTER x",
       "RA.Schema.Error(_, \"Can't insert column c after non-existing column x\")"},
      {"ALTER TABLE test DROP x", "RA.Schema.Error(_, \"missing attribute : x\")"},
  });
}

// Table, column and alias names match whatever the case of their letters,
// quoted or not; a table's columns keep the spelling of its definition, a
// statement's kind the table name as the statement writes it.
TEST_F(Grammar, NamesMatchWhateverTheCaseOfTheirLetters) {
  const Case cases[] = {
      {"CREATE TABLE [Categories] (\"Id\" INT, `Name` TEXT)", " |  | Create \"Categories\""},
      {"SELECT id, NAME FROM categories WHERE \"ID\" = ?", "Id:Int Name:Text | ?:Int@45 | Select false"},
      {"SELECT Categories.id, \"CATEGORIES\".Name FROM categories", "Id:Int Name:Text |  | Select false"},
      {"SELECT c.name FROM Categories AS \"C\" WHERE \"c\".id = ?", "Name:Text | ?:Int@52 | Select false"},
      {"SELECT \"C\".* FROM categories c", "Id:Int Name:Text |  | Select false"},
      {"SELECT id AS \"K\" FROM categories ORDER BY k + ?", "K:Int | ?:Int@46 | Select false"},
      {"SELECT id FROM test WHERE id IN (SELECT ID FROM CATEGORIES WHERE name = ?)",
       "id:Int | ?:Text@72 | Select false"},
      {"INSERT INTO categories (NAME, id) VALUES",
       " | @Name:Text@42 @Id:Int@48 | Insert (Some [{name =\"Name\"; domain =Text}; "
       "{name =\"Id\"; domain =Int}], \"categories\")"},
      {"INSERT INTO \"CATEGORIES\" VALUES (?, ?)", " | ?:Int@33 ?:Text@36 | Insert (None, \"CATEGORIES\")"},
      {"INSERT INTO categories SET \"NAME\" = ?", " | ?:Text@36 | Insert (None, \"categories\")"},
      {"INSERT INTO categories (\"ID\") SELECT id FROM test", " |  | Insert (None, \"categories\")"},
      {"UPDATE categories SET NAME = ? WHERE \"iD\" = ?", " | ?:Text@29 ?:Int@44 | Update Some \"categories\""},
      {"UPDATE categories AS x SET X.name = ?", " | ?:Text@36 | Update None"},
      {"DELETE FROM \"categories\" WHERE ID = ?", " | ?:Int@36 | Delete \"categories\""},
      {"CREATE INDEX ci ON CATEGORIES (\"NAME\", id)", " |  | CreateIndex \"ci\""},
      // Joins merge columns that differ only in case, as the left side spells them.
      {"CREATE TABLE \"P\" (i INT, \"J\" INT)", " |  | Create \"P\""},
      {"CREATE TABLE q (k INT, j INT)", " |  | Create \"q\""},
      {"SELECT * FROM p NATURAL JOIN q", "J:Int i:Int k:Int |  | Select false"},
      {"SELECT * FROM q NATURAL JOIN p", "j:Int k:Int i:Int |  | Select false"},
      {"SELECT * FROM p JOIN q USING (j)", "J:Int i:Int k:Int |  | Select false"},
      {"SELECT * FROM q JOIN \"p\" USING (\"J\") WHERE P.j = ?", "j:Int k:Int i:Int | ?:Int@49 | Select false"},
      {"ALTER TABLE p ADD c TEXT AFTER j, DROP \"I\"", " |  | Alter \"p\""},
      {"SELECT * FROM P", "J:Int c:Text |  | Select false"},
      // Each change of a table's columns is followed by its lookups.
      {"ALTER TABLE p RENAME COLUMN c TO \"D\"", " |  | Alter \"p\""},
      {"SELECT d, P.j FROM p WHERE D = ?", "D:Text J:Int | ?:Text@31 | Select false"},
      {"CREATE TABLE IF NOT EXISTS \"Q\" (z INT)", " |  | Create \"Q\""},
      {"SELECT * FROM Q", "k:Int j:Int |  | Select false"},
      {"DROP TABLE \"p\"", " |  | Drop \"p\""},
      {"CREATE TABLE p (x INT)", " |  | Create \"p\""},
      // Two columns that differ only in case are namesakes: SET takes the
      // last, as it does of two columns of one name.
      {"CREATE TABLE twins (\"A\" INT, a TEXT)", " |  | Create \"twins\""},
      {"SELECT * FROM twins", "A:Int a:Text |  | Select false"},
      {"UPDATE twins SET \"A\" = ?", " | ?:Text@23 | Update Some \"twins\""},
  };
  check(cases);
  check_failures({
      {"CREATE TABLE \"Test\" (x INT)", "Failure(\"table Test already exists\")"},
      {"CREATE TABLE t1 (y TEXT)", "Failure(\"table t1 already exists\")"},
      {"SELECT a FROM twins", "RA.Schema.Error(_, \"duplicate attribute : a\")"},
      {"SELECT twins.a FROM twins", "RA.Schema.Error(_, \"duplicate attribute : a\")"},
      {"DELETE FROM twins WHERE a = 1", "RA.Schema.Error(_, \"duplicate attribute : a\")"},
      {"INSERT INTO twins (a) VALUES (1)", "RA.Schema.Error(_, \"duplicate attribute : a\")"},
      {"CREATE INDEX ti ON twins (a)", "RA.Schema.Error(_, \"duplicate attribute : a\")"},
      {"ALTER TABLE q ADD \"J\" TEXT", "RA.Schema.Error(_, \"Already has column J\")"},
      {"ALTER TABLE Q DROP \"Z\"", "RA.Schema.Error(_, \"missing attribute : Z\")"},
      {"SELECT * FROM q JOIN categories USING (\"ID\")", "RA.Schema.Error(_, \"missing attribute : ID\")"},
      {"SELECT \"Tests\".id FROM test", "Failure(\"no such table Tests\")"},
      {"DROP TABLE \"P2\"", "Failure(\"no such table P2\")"},
  });
  EXPECT_FALSE(session.tables().exists("P2"));
}

// Actions run as soon as their rule is recognised and are not undone.
TEST_F(Grammar, EffectsBeforeAFailureStay) {
  EXPECT_EQ(failure("DROP TABLE test2 x"), "Sql_parser.Error");
  EXPECT_FALSE(session.tables().exists("test2"));
  EXPECT_EQ(failure("ALTER TABLE test ADD a INT, ADD id INT"),
            "RA.Schema.Error(_, \"Already has column id\")");
  EXPECT_EQ(dump("SELECT * FROM test"), "id:Int str:Text name:Text a:Int |  | Select false");
}

}  // namespace
