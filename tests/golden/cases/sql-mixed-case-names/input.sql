-- Table, column and alias names match whatever the case of their letters,
-- quoted or not; each column keeps the spelling of its definition.
CREATE TABLE [Categories] ("CategoryId" INT, `Name` TEXT);
CREATE TABLE "Products" (ProductId INT, "CategoryID" INT, "Name" TEXT, Price INT);
SELECT p.name, c.Name AS "Category" FROM products AS "P" JOIN CATEGORIES c
  ON p.categoryid = "C".CategoryId WHERE P.PRICE < @max ORDER BY category;
SELECT "PRODUCTS".* FROM products WHERE "productid" = @id;
SELECT * FROM Products NATURAL JOIN categories;
-- Two columns called Name: a warning, as for any repeated name.
SELECT * FROM categories JOIN "PRODUCTS" USING (categoryid);
SELECT name FROM categories, products;
INSERT INTO products (PRODUCTID, categoryid, name, price) VALUES;
UPDATE Products SET "PRICE" = @price WHERE ProductID = @id;
ALTER TABLE products ADD "Stock" INT;
ALTER TABLE PRODUCTS ADD stock TEXT;
CREATE INDEX by_category ON products ("categoryid", STOCK);
DELETE FROM categories WHERE "categoryID" = ?;
CREATE TABLE "categories" (x INT);
DROP TABLE "CATEGORIES";
SELECT * FROM categories;
