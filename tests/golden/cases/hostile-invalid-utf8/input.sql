-- Bytes that are no UTF-8 in a string, a quoted name, a comment and bare.
CREATE TABLE "tÿ" ("aÃ" TEXT /* þþ */);
SELECT 'À¯', "aÃ" FROM "tÿ";
SELECT ÿ FROM "tÿ";
SELECT 1;
