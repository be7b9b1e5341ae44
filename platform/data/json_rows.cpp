/*
 * Turns dataset rows into JSON. RowsToJson walks the dataset and calls RecordToJson for each row,
 * which calls FieldToJson for each field, where the field type picks both the JSON form and what a
 * null becomes. The walk moves the current record, so controls are disabled around it and the
 * position is restored through a bookmark.
 */
#include "platform/data/json_rows.h"

#include <cmath>

#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"

namespace data {
namespace {

// Below 2^53 a whole double converts to int64 exactly, so 3.0 is written as 3 while 10.003 keeps
// its fraction. JSON has no infinity or NaN; those become null.
nlohmann::ordered_json Number(double d) {
  // Integral values are written as integers, as the webhook service expects "id": 12.
  if (std::isfinite(d) && std::fabs(d) < 9007199254740992.0 && d == std::trunc(d))
    return static_cast<int64_t>(d);
  if (!std::isfinite(d)) return nullptr;
  return d;
}

std::string Base64(const std::string& bytes) {
  static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The uint8_t casts keep bytes from 128 up from being sign-extended into their neighbours'
    // bits.
    uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  // One leftover byte gives two characters and "==", two give three and "=", so "abcd" ends in
  // "ZA==".
  if (i < bytes.size()) {
    uint32_t n = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= uint8_t(bytes[i + 1]) << 8;
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

nlohmann::ordered_json FieldToJson(const Field& f) {
  FieldType t = f.DataType();
  bool null = f.IsNull();
  if (IsIntegerType(t)) return null ? nlohmann::ordered_json(0) : nlohmann::ordered_json(f.AsLargeInt());
  if (IsFloatType(t)) return null ? nlohmann::ordered_json(0) : Number(f.AsFloat());
  if (IsExactType(t)) return null ? nlohmann::ordered_json(nullptr) : Number(f.AsFloat());
  if (IsDateTimeType(t)) {
    if (null) return nullptr;
    // Quoted separators: the settings' own date and time separators do not apply here.
    const char* picture = t == FieldType::Date   ? "yyyy'-'mm'-'dd"
                          : t == FieldType::Time ? "hh':'nn':'ss"
                                                 : "yyyy'-'mm'-'dd hh':'nn':'ss";
    return rtl::FormatDateTime(picture, f.AsDateTime());
  }
  if (t == FieldType::Boolean) return f.AsBoolean();
  if (t == FieldType::Blob || t == FieldType::Graphic || t == FieldType::TypedBinary || t == FieldType::OraBlob ||
      t == FieldType::Bytes || t == FieldType::VarBytes)
    return null ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(Base64(f.AsString()));
  // Strings, memos and types not handled above end here as text.
  return f.AsString();
}

nlohmann::ordered_json RecordToJson(const DataSet& ds) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  for (int i = 0; i < ds.FieldCount(); ++i) {
    const Field& f = ds.Fields(i);
    // Field names that differ only in case share one key, and the later field's value replaces the
    // earlier.
    o[rtl::AnsiLowerCase(f.FieldName())] = FieldToJson(f);
  }
  return o;
}

nlohmann::ordered_json RowsToJson(DataSet& ds) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  if (!ds.Active()) return a;
  ds.DisableControls();
  try {
    ds.CheckBrowseMode();
    // Taken before First moves the record, or the starting position would be lost.
    Bookmark mark = ds.GetBookmark();
    ds.First();
    while (!ds.Eof()) {
      a.push_back(RecordToJson(ds));
      ds.Next();
    }
    if (ds.BookmarkValid(mark)) ds.GotoBookmark(mark);
  } catch (...) {
    // The failing path needs its own EnableControls to balance the DisableControls above.
    ds.EnableControls();
    throw;
  }
  ds.EnableControls();
  return a;
}

}  // namespace data
