// Field types with the ordinals of the original runtime (code stores and
// compares them as numbers), and how a server column becomes one.
#pragma once
#include <cstdint>
#include <string>

#include "platform/rtl/variant.h"

namespace data {

enum class FieldType : int {
  Unknown = 0,
  String = 1,
  Smallint = 2,
  Integer = 3,
  Word = 4,
  Boolean = 5,
  Float = 6,
  Currency = 7,
  BCD = 8,
  Date = 9,
  Time = 10,
  DateTime = 11,
  Bytes = 12,
  VarBytes = 13,
  AutoInc = 14,
  Blob = 15,
  Memo = 16,
  Graphic = 17,
  FmtMemo = 18,
  ParadoxOle = 19,
  DBaseOle = 20,
  TypedBinary = 21,
  Cursor = 22,
  FixedChar = 23,
  WideString = 24,
  Largeint = 25,
  ADT = 26,
  Array = 27,
  Reference = 28,
  DataSet = 29,
  OraBlob = 30,
  OraClob = 31,
  Variant = 32,
  Interface = 33,
  IDispatch = 34,
  Guid = 35,
  TimeStamp = 36,
  FMTBcd = 37,
};

// "String", "Integer", "DateTime"... (the original names without the prefix).
std::string FieldTypeName(FieldType);

bool IsStringType(FieldType);    // String, FixedChar, WideString, Guid
bool IsIntegerType(FieldType);   // Smallint, Integer, Word, AutoInc, Largeint
bool IsFloatType(FieldType);     // Float, Currency
bool IsExactType(FieldType);     // BCD, FMTBcd
bool IsDateTimeType(FieldType);  // Date, Time, DateTime, TimeStamp
bool IsBlobType(FieldType);      // Blob, Memo, Graphic, FmtMemo, TypedBinary, OraBlob, OraClob, Bytes, VarBytes

// A column as the server describes it: PostgreSQL type OID and modifier
// (PQftype / PQfmod; -1 when the type has none).
struct ColumnType {
  FieldType type = FieldType::Unknown;
  int size = 0;  // characters for strings (0: unbounded), bytes for Bytes
  int precision = 0;  // digits for exact numbers
};

// How the original Oracle driver typed the equivalent Oracle column, so the
// system's code sees the types it was written against:
//   NUMBER(p,0) p <= 9        -> Integer
//   NUMBER(p,0) p > 9, NUMBER(p,s) s > 0, NUMBER  -> Float
//   integer expressions (count(*), sums of integers) are Oracle NUMBERs -> Float
//   DATE (oracle.date, timestamp) -> DateTime
//   VARCHAR2(n), CHAR(n)     -> String of size n; text without length -> String, size 0
//   RAW/BLOB (bytea)         -> Blob
// Types the table does not know come as text and become String.
ColumnType ColumnTypeFromServer(uint32_t type_oid, int32_t type_modifier);

// The value as a field of that type holds it: strings as 8-bit string
// variants, Smallint/Integer/Word/Int64 ordinals, Float and Currency fields
// as doubles, BCD as currency, dates as Date, blobs as bytes in a string
// variant. Null and Empty become Null. Text from the server's own format
// ("12.5", "2024-03-01 10:00:00") is read as such. Throws EConvertError when
// the value cannot be held.
rtl::Variant ValueForFieldType(const rtl::Variant& v, FieldType type);

// The Variant type ValueForFieldType gives a field of that type (Empty for
// Unknown and Variant fields, which keep what they are given).
rtl::VarType HeldType(FieldType type);

}  // namespace data
