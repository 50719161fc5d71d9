-- Statements whose generated code every target must compile: every SQL type
-- as a column and as a parameter, single-row and multi-column queries,
-- unnamed columns and placeholders, repeated parameters, multi-line texts,
-- backslashes and quotes, and quoted names that are no identifiers.
CREATE TABLE item (
  id INTEGER PRIMARY KEY,
  name TEXT,
  data BLOB,
  price FLOAT,
  active BOOLEAN,
  added DATETIME
);

CREATE TABLE "order line" ("line no." INT, "x } evil() { y" TEXT, "2nd" TEXT);

INSERT INTO item (id, name, data, price, active, added) VALUES (?, ?, ?, ?, ?, ?);

-- @get_item
SELECT id, name, data, price, active, added FROM item WHERE id = @id;

SELECT max(price) FROM item WHERE added > ?;

SELECT name, CASE WHEN id > @id THEN name WHEN id < @id THEN 'qqq' ELSE @def END AS q
FROM item
WHERE price BETWEEN @low AND @high
ORDER BY name;

SELECT id + 1, name FROM item
WHERE name = 'back\slash' OR name = 'it''s "quoted"' OR name = 'trailing\';

SELECT id, name FROM item;

DELETE FROM item WHERE id = @target;

UPDATE item SET price = @price, active = ? WHERE id = @id;

-- [tamzo] name=list order lines (all)
SELECT "line no.", "x } evil() { y", "2nd" FROM "order line" WHERE "2nd" = ?;

INSERT INTO "order line" VALUES;
