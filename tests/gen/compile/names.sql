-- Names that would not compile as they are: a keyword of each target and
-- every name the generated code uses itself, as statement, column and
-- parameter names; the repeated columns of self-joins; a statement name used
-- twice; parameters that meet once they are identifiers. names.err holds
-- the warnings they give.

-- Keywords: of every target (class, new), of C++ (delete), Java (goto), C#
-- (lock, await) and OCaml (begin, method); then the generated code's own
-- names, for C++, Java, C# and OCaml in turn.
CREATE TABLE reserved (
  id INTEGER PRIMARY KEY,
  "class" TEXT, "new" INTEGER, "delete" TEXT, "goto" TEXT, "lock" TEXT, "await" TEXT,
  "begin" TEXT, "method" TEXT,
  "T" TEXT, "Traits" TEXT, "TAMZO_STR" TEXT, "stmt" TEXT, "output" TEXT, "params" TEXT,
  "count" INTEGER, "get" TEXT, "bind" TEXT, "row" TEXT, "result" TEXT, "set_params" TEXT,
  "target" TEXT,
  "db" TEXT, "res" TEXT, "pstmt" TEXT,
  "all" TEXT, "var" TEXT, "async" TEXT, "Int64" TEXT, "String" TEXT, "DbType" TEXT,
  "_cmd" TEXT, "_conn" TEXT, "CommandTimeout" TEXT, "sql" TEXT, "callback" TEXT,
  "execute" TEXT, "execute_reader" TEXT, "rows" TEXT, "reader" TEXT, "param_0" TEXT,
  "_reader" TEXT, "GetType" TEXT, "Equals" TEXT, "System" TEXT, "Convert",
  "get_row" TEXT, "invoke_callback" TEXT
);

-- Every name as a parameter of a statement without rows.
INSERT INTO reserved VALUES;

-- Every name as a column, and as a parameter of a query.
-- [tamzo] name=every_name
SELECT * FROM reserved
WHERE "class" = @class OR "new" = @new OR "delete" = @delete OR "goto" = @goto
   OR "lock" = @lock OR "await" = @await OR "begin" = @begin OR "method" = @method
   OR "T" = @T OR "stmt" = @stmt OR "output" = @output OR "params" = @params
   OR "count" = @count OR "result" = @result OR "db" = @db OR "res" = @res
   OR "reader" = @reader OR "sql" = @sql OR "DbType" = @DbType
   OR "execute_reader" = @execute_reader OR "callback" = @callback
   OR "invoke_callback" = @invoke_callback OR "GetType" = @GetType OR "System" = @System
   OR "Convert" = @Convert OR "pstmt" = @pstmt OR "String" = @String;

-- [tamzo] name=one_row
SELECT id, "get_row" FROM reserved WHERE "get_row" = @get_row AND "stmt" = @stmt LIMIT 1;

-- Statement names: keywords, then the generated code's own names.
-- [tamzo] name=delete
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=goto
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=lock
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=begin
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=Traits
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=TAMZO_STR
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=stmt
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=output
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=params
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=tamzo
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=toString
DELETE FROM reserved;
-- [tamzo] name=hashCode
DELETE FROM reserved;
-- [tamzo] name=all
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=db
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=var
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=async
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=String
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=sql
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=row
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=rows
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=callback
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=execute
SELECT id, "class" FROM reserved WHERE id = @id;
-- [tamzo] name=GetType
SELECT id, "Convert" FROM reserved WHERE id = @id;
-- [tamzo] name=System
SELECT id, "Convert" FROM reserved WHERE id = @id;
-- [tamzo] name=Convert
SELECT id, "Convert" FROM reserved WHERE id = @id;
-- [tamzo] name=InvalidOperationException
SELECT id, "Convert" FROM reserved WHERE id = @id;

-- Self-joins repeat every column; the second statement takes the first's name.
CREATE TABLE authors (id INTEGER PRIMARY KEY, name TEXT, parent_id INTEGER);
-- [tamzo] name=with_parent
SELECT a.*, p.* FROM authors a JOIN authors p ON a.parent_id = p.id;
-- [tamzo] name=with_parent
SELECT * FROM authors a LEFT JOIN authors p ON a.parent_id = p.id WHERE a.id = @id;

-- Names that meet once they are identifiers: "?" becomes "_" (a keyword in
-- Java), "a-b" becomes a_b; one name with two types is two parameters; an
-- OCaml label starts in lower case. Java names a field after the statement.
CREATE TABLE marks ("?" INTEGER, "a-b" TEXT, a_b TEXT, "Foo" INTEGER, pstmt_put TEXT);
-- [tamzo] name=put
INSERT INTO marks VALUES;
-- [tamzo] name=marked
SELECT "a-b", a_b FROM marks WHERE "?" = @x OR a_b = @x OR "Foo" = @Foo OR "Foo" = @foo;
