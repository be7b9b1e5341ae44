-- Helper objects of the Oracle dialect translation (platform/db/oracle_translate).
--
-- The system's SQL is Oracle's; the translator rewrites what PostgreSQL and orafce do
-- differently into calls of schema morvo_sql and into the operators below. Operators
-- live in public, which comes before oracle and pg_catalog in the search path, so that
-- date arithmetic here wins over orafce's (which answers timestamp, not DATE).
--
-- National-language settings come from the session (MORVO.SET_NLS_PARAMETERS sets them):
--   morvo.nls_numeric_characters  decimal and group characters, default ',.'
--   morvo.nls_date_format         Oracle date picture, default 'DD/MM/YYYY'

CREATE SCHEMA morvo_sql;
GRANT USAGE ON SCHEMA morvo_sql TO PUBLIC;

-- SYSDATE: the statement's clock, to the second. Not now(): Oracle's SYSDATE moves on
-- inside a transaction, and one statement sees one value.
CREATE FUNCTION morvo_sql.sysdate() RETURNS oracle.date
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT date_trunc('second', statement_timestamp()::timestamp)::oracle.date
$$;

-- UID: the numeric id of the logged-in user, as ALL_USERS.USER_ID gives it.
CREATE FUNCTION morvo_sql.uid() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT r.oid::bigint::numeric FROM pg_catalog.pg_roles r WHERE r.rolname = session_user
$$;

CREATE FUNCTION morvo_sql.nls_numeric_characters() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN length(s) = 2 THEN s ELSE ',.' END
    FROM (SELECT current_setting('morvo.nls_numeric_characters', true) AS s) x
$$;

CREATE FUNCTION morvo_sql.nls_date_format() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(NULLIF(current_setting('morvo.nls_date_format', true), ''),
                  NULLIF(current_setting('orafce.nls_date_format', true), ''),
                  'DD/MM/YYYY')
$$;

-- The characters of an 'NLS_NUMERIC_CHARACTERS = ''dg''' argument.
CREATE FUNCTION morvo_sql.nls_param_characters(nls text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN m IS NULL THEN morvo_sql.nls_numeric_characters() ELSE m[1] END
    FROM (SELECT regexp_match(nls, 'NLS_NUMERIC_CHARACTERS\s*=\s*[''"]?(..)', 'i') AS m) x
$$;

-- Oracle date picture -> PostgreSQL: RR and RRRR are years there.
CREATE FUNCTION morvo_sql.date_picture(fmt text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT regexp_replace(regexp_replace(fmt, 'RRRR', 'YYYY', 'gi'), 'RR', 'YY', 'gi')
$$;

-- ---------------------------------------------------------------------------
-- Implicit conversion to text, as Oracle's TO_CHAR without a picture:
-- 0.50 -> ',5' (no trailing zeros, no leading zero, the session's decimal character).

CREATE FUNCTION morvo_sql.to_text(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

CREATE FUNCTION morvo_sql.to_text(v numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT replace(regexp_replace(trim_scale(v)::text, '^(-?)0\.', '\1.'),
                 '.', substr(morvo_sql.nls_numeric_characters(), 1, 1))
$$;

CREATE FUNCTION morvo_sql.to_text(v double precision) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_text(v::numeric) $$;

CREATE FUNCTION morvo_sql.to_text(v integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;

CREATE FUNCTION morvo_sql.to_text(v bigint) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;

CREATE FUNCTION morvo_sql.to_text(v timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.to_char(v, morvo_sql.date_picture(morvo_sql.nls_date_format()))
$$;

CREATE FUNCTION morvo_sql.to_text(v anynonarray) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT v::text $$;

-- ---------------------------------------------------------------------------
-- a || b as Oracle has it: a null operand counts as empty text, numbers and dates
-- convert as above, and an empty result is null.

-- Oracle's UPPER and LOWER take a number and convert it as TO_CHAR would
-- (a lookup's word search upper-cases whatever column the user picked).
CREATE FUNCTION public.upper(v numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_text(v) $$;
CREATE FUNCTION public.lower(v numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_text(v) $$;

CREATE FUNCTION morvo_sql.concat(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(COALESCE(a, '') || COALESCE(b, ''), '') $$;

CREATE FUNCTION morvo_sql.concat(a anynonarray, b text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.concat(morvo_sql.to_text(a), b) $$;

CREATE FUNCTION morvo_sql.concat(a text, b anynonarray) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.concat(a, morvo_sql.to_text(b)) $$;

CREATE FUNCTION morvo_sql.concat(a anycompatiblenonarray, b anycompatiblenonarray) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.concat(morvo_sql.to_text(a), morvo_sql.to_text(b)) $$;

CREATE OPERATOR public.|~| (FUNCTION = morvo_sql.concat, LEFTARG = text, RIGHTARG = text);
CREATE OPERATOR public.|~| (FUNCTION = morvo_sql.concat, LEFTARG = anynonarray, RIGHTARG = text);
CREATE OPERATOR public.|~| (FUNCTION = morvo_sql.concat, LEFTARG = text, RIGHTARG = anynonarray);
CREATE OPERATOR public.|~| (FUNCTION = morvo_sql.concat, LEFTARG = anycompatiblenonarray,
                            RIGHTARG = anycompatiblenonarray);

-- ---------------------------------------------------------------------------
-- Date arithmetic in days. DATE + n and DATE - n stay DATE; DATE - DATE is a number
-- of days. Bound date-times arrive as timestamp and count as DATE.

CREATE FUNCTION morvo_sql.date_diff(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT trim_scale(round(extract(epoch FROM (a - b)) / 86400, 30))
$$;

-- One function and operator per argument type that orafce or PostgreSQL already
-- has, so that ours is the exact match.
DO $$
DECLARE
  d text;
  t text;
BEGIN
  FOREACH d IN ARRAY ARRAY['oracle.date', 'timestamp'] LOOP
    FOREACH t IN ARRAY ARRAY['integer', 'bigint', 'smallint', 'numeric', 'double precision'] LOOP
      EXECUTE format($f$CREATE FUNCTION morvo_sql.date_plus(d %1$s, n %2$s) RETURNS oracle.date
        LANGUAGE sql IMMUTABLE AS 'SELECT (d + n::double precision * interval ''1 day'')::oracle.date'$f$, d, t);
      EXECUTE format($f$CREATE FUNCTION morvo_sql.date_plus(n %2$s, d %1$s) RETURNS oracle.date
        LANGUAGE sql IMMUTABLE AS 'SELECT (d + n::double precision * interval ''1 day'')::oracle.date'$f$, d, t);
      EXECUTE format($f$CREATE FUNCTION morvo_sql.date_minus(d %1$s, n %2$s) RETURNS oracle.date
        LANGUAGE sql IMMUTABLE AS 'SELECT (d - n::double precision * interval ''1 day'')::oracle.date'$f$, d, t);
      EXECUTE format('CREATE OPERATOR public.+ (FUNCTION = morvo_sql.date_plus, LEFTARG = %s, RIGHTARG = %s)', d, t);
      EXECUTE format('CREATE OPERATOR public.+ (FUNCTION = morvo_sql.date_plus, LEFTARG = %s, RIGHTARG = %s)', t, d);
      EXECUTE format('CREATE OPERATOR public.- (FUNCTION = morvo_sql.date_minus, LEFTARG = %s, RIGHTARG = %s)', d, t);
    END LOOP;
  END LOOP;
END
$$;

CREATE FUNCTION morvo_sql.date_diff(a oracle.date, b oracle.date) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT morvo_sql.date_diff(a::timestamp, b::timestamp) $$;
CREATE FUNCTION morvo_sql.date_diff(a oracle.date, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT morvo_sql.date_diff(a::timestamp, b) $$;
CREATE FUNCTION morvo_sql.date_diff(a timestamp, b oracle.date) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT morvo_sql.date_diff(a, b::timestamp) $$;
CREATE OPERATOR public.- (FUNCTION = morvo_sql.date_diff, LEFTARG = oracle.date, RIGHTARG = oracle.date);
CREATE OPERATOR public.- (FUNCTION = morvo_sql.date_diff, LEFTARG = oracle.date, RIGHTARG = timestamp);
CREATE OPERATOR public.- (FUNCTION = morvo_sql.date_diff, LEFTARG = timestamp, RIGHTARG = oracle.date);

-- ---------------------------------------------------------------------------
-- Division of whole numbers is exact, as Oracle's NUMBER division: 10 / 4 is 2.5.

DO $$
DECLARE
  a text;
  b text;
BEGIN
  FOREACH a IN ARRAY ARRAY['smallint', 'integer', 'bigint'] LOOP
    FOREACH b IN ARRAY ARRAY['smallint', 'integer', 'bigint'] LOOP
      EXECUTE format($f$CREATE FUNCTION morvo_sql.divide(a %1$s, b %2$s) RETURNS numeric
        LANGUAGE sql IMMUTABLE AS 'SELECT a::numeric / b::numeric'$f$, a, b);
      EXECUTE format('CREATE OPERATOR public./ (FUNCTION = morvo_sql.divide, LEFTARG = %s, RIGHTARG = %s)', a, b);
    END LOOP;
  END LOOP;
END
$$;

-- ---------------------------------------------------------------------------
-- TRUNC and ROUND: numbers in exact decimals, half away from zero; dates stay DATE.

CREATE FUNCTION morvo_sql.trunc(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.trunc(n) $$;
CREATE FUNCTION morvo_sql.trunc(n numeric, places double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.trunc(n, pg_catalog.trunc(places)::integer) $$;
CREATE FUNCTION morvo_sql.trunc(n double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.trunc(n::numeric) $$;
CREATE FUNCTION morvo_sql.trunc(n double precision, places double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.trunc(n::numeric, pg_catalog.trunc(places)::integer) $$;
CREATE FUNCTION morvo_sql.trunc(n integer) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;
CREATE FUNCTION morvo_sql.trunc(n bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;
CREATE FUNCTION morvo_sql.trunc(d timestamp) RETURNS oracle.date
LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', d)::oracle.date $$;
CREATE FUNCTION morvo_sql.trunc(d timestamp, fmt text) RETURNS oracle.date
LANGUAGE sql IMMUTABLE AS $$ SELECT oracle.trunc(d, fmt)::oracle.date $$;

CREATE FUNCTION morvo_sql.round(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.round(n) $$;
CREATE FUNCTION morvo_sql.round(n numeric, places double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.round(n, pg_catalog.trunc(places)::integer) $$;
CREATE FUNCTION morvo_sql.round(n double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.round(n::numeric) $$;
CREATE FUNCTION morvo_sql.round(n double precision, places double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.round(n::numeric, pg_catalog.trunc(places)::integer) $$;
CREATE FUNCTION morvo_sql.round(n integer) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;
CREATE FUNCTION morvo_sql.round(n bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;
CREATE FUNCTION morvo_sql.round(d timestamp) RETURNS oracle.date
LANGUAGE sql IMMUTABLE AS $$ SELECT oracle.round(d)::oracle.date $$;
CREATE FUNCTION morvo_sql.round(d timestamp, fmt text) RETURNS oracle.date
LANGUAGE sql IMMUTABLE AS $$ SELECT oracle.round(d, fmt)::oracle.date $$;

-- ---------------------------------------------------------------------------
-- TO_CHAR

-- A number by an Oracle number picture. PostgreSQL's pictures are Oracle's for the
-- common elements; D and G follow the given characters (PostgreSQL would take them
-- from the locale), and a value too wide fills the field with '#' as Oracle does.
CREATE FUNCTION morvo_sql.number_picture(n numeric, fmt text, chars text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET lc_numeric = 'C' AS $$
DECLARE
  r text;
  bare text := regexp_replace(fmt, '"[^"]*"', '', 'g');
BEGIN
  IF n IS NULL OR fmt IS NULL THEN
    RETURN NULL;
  END IF;
  IF upper(bare) IN ('TM', 'TM9', 'TME') THEN
    RETURN replace(regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.'), '.', substr(chars, 1, 1));
  END IF;
  r := pg_catalog.to_char(n, fmt);
  IF position('#' IN r) > 0 THEN
    RETURN repeat('#', length(regexp_replace(bare, '^FM', '', 'i')) + 1);
  END IF;
  -- D and G give '.' and ',' under the C locale; pictures that use them use no
  -- literal '.' or ','.
  IF bare ~* '[DG]' AND bare !~ '[.,]' THEN
    r := translate(r, '.,', chars);
  END IF;
  RETURN NULLIF(r, '');
END
$$;

CREATE FUNCTION morvo_sql.to_char(n numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_text(n) $$;
CREATE FUNCTION morvo_sql.to_char(n numeric, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.number_picture(n, fmt, morvo_sql.nls_numeric_characters()) $$;
CREATE FUNCTION morvo_sql.to_char(n numeric, fmt text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.number_picture(n, fmt, morvo_sql.nls_param_characters(nls)) $$;

CREATE FUNCTION morvo_sql.to_char(n double precision) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_text(n::numeric) $$;
CREATE FUNCTION morvo_sql.to_char(n double precision, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_char(n::numeric, fmt) $$;
CREATE FUNCTION morvo_sql.to_char(n double precision, fmt text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_char(n::numeric, fmt, nls) $$;

CREATE FUNCTION morvo_sql.to_char(n integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT n::text $$;
CREATE FUNCTION morvo_sql.to_char(n integer, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_char(n::numeric, fmt) $$;
CREATE FUNCTION morvo_sql.to_char(n integer, fmt text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_char(n::numeric, fmt, nls) $$;
CREATE FUNCTION morvo_sql.to_char(n bigint) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT n::text $$;
CREATE FUNCTION morvo_sql.to_char(n bigint, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_char(n::numeric, fmt) $$;
CREATE FUNCTION morvo_sql.to_char(n bigint, fmt text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_char(n::numeric, fmt, nls) $$;

CREATE FUNCTION morvo_sql.to_char(d timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_text(d) $$;
CREATE FUNCTION morvo_sql.to_char(d timestamp, fmt text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(pg_catalog.to_char(d, morvo_sql.date_picture(fmt)), '') $$;
CREATE FUNCTION morvo_sql.to_char(d timestamp, fmt text, nls text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT morvo_sql.to_char(d, fmt) $$;

CREATE FUNCTION morvo_sql.to_char(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT s $$;

-- ---------------------------------------------------------------------------
-- TO_NUMBER: text under the session's decimal character (TO_NUMBER('12,5') is 12.5
-- under ',.'), or by a picture whose D and G are the given characters.

CREATE FUNCTION morvo_sql.text_number(s text, chars text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text := btrim(s);
  d text := substr(chars, 1, 1);
BEGIN
  IF t IS NULL OR t = '' THEN
    RETURN NULL;
  END IF;
  IF d <> '.' THEN
    IF position('.' IN t) > 0 THEN
      RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02';
    END IF;
    t := replace(t, d, '.');
  END IF;
  IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
    RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02';
  END IF;
  RETURN t::numeric;
END
$$;

CREATE FUNCTION morvo_sql.picture_number(s text, fmt text, chars text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE SET lc_numeric = 'C' AS $$
DECLARE
  t text := s;
BEGIN
  IF s IS NULL OR fmt IS NULL THEN
    RETURN NULL;
  END IF;
  IF fmt ~* '[DG]' THEN
    t := translate(s, chars, '.,');
  END IF;
  RETURN pg_catalog.to_number(t, fmt);
END
$$;

CREATE FUNCTION morvo_sql.to_number(s text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.text_number(s, morvo_sql.nls_numeric_characters()) $$;
CREATE FUNCTION morvo_sql.to_number(s text, fmt text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.picture_number(s, fmt, morvo_sql.nls_numeric_characters()) $$;
CREATE FUNCTION morvo_sql.to_number(s text, fmt text, nls text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.picture_number(s, fmt, morvo_sql.nls_param_characters(nls)) $$;
CREATE FUNCTION morvo_sql.to_number(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;
CREATE FUNCTION morvo_sql.to_number(n double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT n::numeric $$;

-- ---------------------------------------------------------------------------
-- TO_DATE: a DATE from text by an Oracle picture (the session's date format when
-- none). Read in UTC so that a local clock change cannot move the value.

CREATE FUNCTION morvo_sql.to_date(s text, fmt text) RETURNS oracle.date
LANGUAGE sql IMMUTABLE SET timezone = 'UTC' AS $$
  SELECT CASE WHEN NULLIF(btrim(s), '') IS NULL THEN NULL
              ELSE pg_catalog.to_timestamp(s, morvo_sql.date_picture(fmt))::timestamp::oracle.date END
$$;
CREATE FUNCTION morvo_sql.to_date(s text, fmt text, nls text) RETURNS oracle.date
LANGUAGE sql IMMUTABLE AS $$ SELECT morvo_sql.to_date(s, fmt) $$;
CREATE FUNCTION morvo_sql.to_date(s text) RETURNS oracle.date
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.to_date(s, morvo_sql.nls_date_format()) $$;
CREATE FUNCTION morvo_sql.to_date(d timestamp) RETURNS oracle.date
LANGUAGE sql IMMUTABLE AS $$ SELECT d::oracle.date $$;

-- ---------------------------------------------------------------------------
-- Text functions where Oracle's null and empty text differ from PostgreSQL's.

-- GREATEST and LEAST are null when any argument is.
CREATE FUNCTION morvo_sql.greatest(VARIADIC a anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN array_position(a, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(a) x) END
$$;
CREATE FUNCTION morvo_sql.least(VARIADIC a anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN array_position(a, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(a) x) END
$$;

-- REPLACE: a null replacement removes the search text; a null search changes nothing.
CREATE FUNCTION morvo_sql.replace(s text, search text, repl text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN search IS NULL THEN s ELSE NULLIF(pg_catalog.replace(s, search, COALESCE(repl, '')), '') END
$$;
CREATE FUNCTION morvo_sql.replace(s text, search text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT morvo_sql.replace(s, search, NULL) $$;

-- RPAD / LPAD: any value, a length that may be fractional, null below 1.
CREATE FUNCTION morvo_sql.rpad(s text, n double precision, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN n < 1 THEN NULL ELSE NULLIF(pg_catalog.rpad(s, pg_catalog.trunc(n)::integer, pad), '') END
$$;
CREATE FUNCTION morvo_sql.rpad(s anynonarray, n double precision, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.rpad(morvo_sql.to_text(s), n, pad) $$;
CREATE FUNCTION morvo_sql.lpad(s text, n double precision, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN n < 1 THEN NULL ELSE NULLIF(pg_catalog.lpad(s, pg_catalog.trunc(n)::integer, pad), '') END
$$;
CREATE FUNCTION morvo_sql.lpad(s anynonarray, n double precision, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.lpad(morvo_sql.to_text(s), n, pad) $$;

-- LENGTH of any value, in characters.
CREATE FUNCTION morvo_sql.length(s text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(pg_catalog.length(s), 0) $$;
CREATE FUNCTION morvo_sql.length(s anynonarray) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT morvo_sql.length(morvo_sql.to_text(s)) $$;

-- ROWID is the row's ctid, shown as text: a text address compares with a ctid.
CREATE FUNCTION morvo_sql.tid_eq(a tid, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a = b::tid $$;
CREATE FUNCTION morvo_sql.tid_eq(a text, b tid) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a::tid = b $$;
CREATE FUNCTION morvo_sql.tid_ne(a tid, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a <> b::tid $$;
CREATE FUNCTION morvo_sql.tid_ne(a text, b tid) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT a::tid <> b $$;
CREATE OPERATOR public.= (FUNCTION = morvo_sql.tid_eq, LEFTARG = tid, RIGHTARG = text);
CREATE OPERATOR public.= (FUNCTION = morvo_sql.tid_eq, LEFTARG = text, RIGHTARG = tid);
CREATE OPERATOR public.<> (FUNCTION = morvo_sql.tid_ne, LEFTARG = tid, RIGHTARG = text);
CREATE OPERATOR public.<> (FUNCTION = morvo_sql.tid_ne, LEFTARG = text, RIGHTARG = tid);
