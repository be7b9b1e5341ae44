-- Oracle compatibility (DATE, DUAL, NVL, DECODE, TO_DATE, TO_CHAR...) and hashing.
-- orafce always lives in schema oracle; the session search path puts it before pg_catalog.
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA public;
