-- Quoted names that are no identifiers become identifiers in every target;
-- the module name is used as given.
CREATE TABLE "order line" ("line no." INT, "x } evil() { y" TEXT, "2nd" TEXT);
SELECT "line no.", "x } evil() { y" FROM "order line" WHERE "2nd" = ?;
INSERT INTO "order line" VALUES;
-- [tamzo] name=List lines (v2)  
SELECT "2nd" FROM "order line";
