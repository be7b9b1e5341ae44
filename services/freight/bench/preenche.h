// Filling a contract's record for the freight benchmarks: every member set
// by its kind, nested records and arrays of records down to two levels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/soap_types.h"

namespace bench::freight {

// Every member of `rec` set by kind; its records and arrays of records only
// while `depth` is below two.
inline void Fill(net::Remotable& rec, int depth) {
  // Members are addressed by position: the index picks the member to set and also seeds its value,
  // so two records of one class filled at the same depth come out alike.
  const std::vector<net::SoapMember>& members = rec.Class().Members();
  for (size_t i = 0; i < members.size(); ++i) {
    const net::SoapType& t = members[i].type();
    const int n = static_cast<int>(i);
    switch (t.kind) {
      case net::SoapKind::String:
        rec.Set(i, "texto do campo " + std::to_string(n) + " com acentuação");
        break;
      case net::SoapKind::Base64:
        // The explicit length takes in all nine bytes: three control bytes, a space and the five
        // letters.
        rec.Set(i, std::string("\x01\x02\x03 bytes", 9));
        break;
      case net::SoapKind::Integer:
      case net::SoapKind::Int16:
      case net::SoapKind::UInt8:
        // These three kinds take one int32_t, and the remainder keeps it within the narrowest, an
        // unsigned byte: member 137 gets 37.
        rec.Set(i, int32_t{n % 100});
        break;
      case net::SoapKind::Int64:
        // Past member 0 the value no longer fits in 32 bits: member 3 gets 370370367036.
        rec.Set(i, int64_t{n} * 123456789012);
        break;
      case net::SoapKind::Double:
        rec.Set(i, n / 7.0);
        break;
      case net::SoapKind::Boolean:
        rec.Set(i, n % 3 == 0);
        break;
      case net::SoapKind::Decimal:
        rec.Set(i, net::Decimal(std::to_string(n) + ".0100"));
        break;
      case net::SoapKind::DateTime:
        rec.Set(i, net::XsDateTime::Parse("2024-02-29T12:00:00.000-03:00"));
        break;
      case net::SoapKind::Variant:
        rec.Set(i, rtl::Variant(std::string("variante ") + std::to_string(n)));
        break;
      case net::SoapKind::Enum:
        rec.Set(i, int32_t{0});
        break;
      case net::SoapKind::Record:
        // Depth 2 is the last level and gets no records of its own, which also ends the recursion
        // for a class that contains itself. A caller that starts at 2 gets one flat record.
        if (depth < 2) {
          std::unique_ptr<net::Remotable> child = static_cast<const net::SoapClass&>(t).Create();
          Fill(*child, depth + 1);
          rec.Set(i, std::move(child));
        }
        break;
      case net::SoapKind::Array: {
        const net::SoapType& item = static_cast<const net::SoapArray&>(t).item();
        // This leaves the switch, not the loop over the members: at depth 2 an array of records
        // stays unset, while arrays of strings, variants or numbers are still filled.
        if (item.kind == net::SoapKind::Record && depth >= 2) break;
        net::SoapArrayValue items;
        for (int k = 0; k < 3; ++k) {
          if (item.kind == net::SoapKind::Record) {
            std::unique_ptr<net::Remotable> child = static_cast<const net::SoapClass&>(item).Create();
            Fill(*child, depth + 1);
            items.emplace_back(std::move(child));
          } else if (item.kind == net::SoapKind::String) {
            items.emplace_back("item " + std::to_string(k));
          } else if (item.kind == net::SoapKind::Variant) {
            items.emplace_back(rtl::Variant(int32_t{k}));
          } else {
            items.emplace_back(int32_t{k});
          }
        }
        rec.Set(i, std::move(items));
        break;
      }
    }
  }
}

}  // namespace bench::freight
