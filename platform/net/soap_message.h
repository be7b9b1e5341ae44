// SOAP 1.1 messages of a registered interface: the request envelope of one
// operation and the reading of its answer, both driven by the registries.
//
// rpc style (the default): the operation's element in the interface's
// namespace, unqualified parts with xsi:type, encoded arrays with their
// SOAP-ENC:arrayType; items are read with or without a type attribute, and
// href/id references are followed.
// document style (ioDocument): literal parts; the operation's element wraps
// the parts, each in the interface's namespace, the one its registration
// names, or none when unqualified; record members are qualified with the
// namespace of the record type that declares them unless marked unqualified
// (a member by reference always is); an optional member whose setter never
// ran is left out; a nillable one without value is sent as xsi:nil; a
// required scalar without value goes as its zero value; an unbounded array
// repeats its items under the member's name, any other array wraps them in
// items named by ArrayItemName ("item" when none is registered).
//
// Answers are UTF-8 (or what their XML declaration says); no document type
// declaration, hence no external entity, is ever read: an answer carrying
// one is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/soap_registry.h"

namespace net {

inline constexpr const char* kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoapEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";

// A SOAP fault: Message() is the fault string.
class SoapFault : public rtl::Exception {
 public:
  SoapFault(std::string code, std::string fault_string, std::string actor, std::string detail);
  const std::string& Code() const { return code_; }
  const std::string& Actor() const { return actor_; }
  const std::string& Detail() const { return detail_; }

 private:
  std::string code_, actor_, detail_;
};

// An answer that is not a SOAP message of the operation: not XML, not an
// envelope, a value that does not fit its type.
class SoapError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// The request envelope of `operation`; `args` holds one value per
// parameter in declaration order (out parameters' values are not sent).
// Throws rtl::Exception when the interface is not registered and
// SoapConvertError when a value does not fit its parameter.
std::string WriteRequest(const SoapRegistries& registries, const SoapInterface& iface, std::string_view operation,
                         const std::vector<SoapValue>& args);

// Reads the answer to `operation`: puts the var and out parameters' values
// into `args` (left as they were when the answer has none) and returns the
// result (null for an operation without one). Throws SoapFault for a fault
// envelope and SoapError for anything unreadable.
SoapValue ReadResponse(const SoapRegistries& registries, const SoapInterface& iface, std::string_view operation,
                       std::string_view xml, std::vector<SoapValue>& args);

// Throws SoapFault when `xml` is a fault envelope; does nothing for any
// other text, XML or not.
void RaiseIfFault(std::string_view xml);

}  // namespace net
