-- A small web shop: customers, products, purchases and their lines.
-- Every example application and the end-to-end tests run these statements
-- against SQLite. A line "-- @name" names the statement after it.

CREATE TABLE customer (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name VARCHAR(100) NOT NULL,
  email VARCHAR(100) NOT NULL UNIQUE,
  vip BOOLEAN NOT NULL DEFAULT 0,
  joined DATETIME NOT NULL
);

CREATE TABLE product (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  price INT NOT NULL,          -- in cents
  weight REAL NOT NULL,        -- in kilograms
  stock INT NOT NULL DEFAULT 0,
  picture BLOB
);

CREATE TABLE purchase (
  id INTEGER PRIMARY KEY,
  customer_id INT NOT NULL,
  placed DATETIME NOT NULL,
  note TEXT,
  FOREIGN KEY (customer_id) REFERENCES customer (id)
);

CREATE TABLE line (
  purchase_id INT NOT NULL,
  product_id INT NOT NULL,
  quantity INT NOT NULL,
  PRIMARY KEY (purchase_id, product_id)
);

CREATE INDEX purchase_by_customer ON purchase (customer_id);

CREATE VIEW stock_value AS SELECT id, title, price * stock AS worth FROM product;

-- @add_customer
INSERT INTO customer (name, email, vip, joined) VALUES (@name, @email, @vip, @joined);

-- @add_product
INSERT INTO product (id, title, price, weight, stock) VALUES (?, ?, ?, ?, ?);

-- @set_picture
UPDATE product SET picture = ? WHERE id = ?;

-- @add_purchase
INSERT INTO purchase (customer_id, placed, note) VALUES (@customer, @placed, @note);

-- The driver completes this one with a named placeholder per column.
-- @add_line
INSERT INTO line VALUES;

-- @restock
UPDATE product SET stock = stock + @amount WHERE id = @id;

-- Quotes and backslashes reach the database exactly as written here.
-- @mark_urgent
UPDATE purchase SET note = 'don''t "wait" \n C:\queue\' WHERE id = @id;

-- @cancel_purchase
DELETE FROM line WHERE purchase_id = ?;

-- @drop_unsold
DELETE FROM product WHERE stock = 0 AND id NOT IN (SELECT product_id FROM line);

-- @find_customer
SELECT id, name, vip, joined FROM customer WHERE email = @email LIMIT 1;

-- @customer_count
SELECT count(*) FROM customer;

-- @products_page
SELECT id, title, price, weight FROM product ORDER BY title LIMIT ? OFFSET ?;

-- Products within a euro of a price: @price is bound at both places.
-- @products_near
SELECT id, title FROM product WHERE price >= @price - 100 AND price <= @price + 100 ORDER BY id;

-- @picture
SELECT picture FROM product WHERE id = ?;

-- @purchases_since
SELECT id, placed, note FROM purchase WHERE customer_id = @customer AND placed >= @since ORDER BY placed;

-- @purchase_lines
SELECT p.title, l.quantity, p.price * l.quantity AS total
  FROM line AS l
  JOIN product AS p ON p.id = l.product_id
 WHERE l.purchase_id = @purchase
 ORDER BY p.title;

-- @customer_totals
SELECT c.name, count(*) AS lines, sum(p.price * l.quantity) AS spent
  FROM customer AS c
  JOIN purchase AS o ON o.customer_id = c.id
  JOIN line AS l ON l.purchase_id = o.id
  JOIN product AS p ON p.id = l.product_id
 GROUP BY c.name
 -- only customers who spent more than the threshold
 HAVING sum(p.price * l.quantity) > @minimum
 ORDER BY spent DESC;

-- @stock_report
SELECT title, worth FROM stock_value WHERE worth > 0 ORDER BY worth DESC, title;
