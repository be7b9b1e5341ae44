// A client of one registered interface over HTTP: each call POSTs the
// request envelope as "text/xml; charset=utf-8" with the operation's
// SOAPAction (quoted, or no header when the interface registers none) and
// reads the answer. Over https the server's certificate is verified, as
// always in net::HttpClient; its time-outs are the client's options.
//
// The address is either set as a URL or read from a WSDL: the location of
// the named port of the named service, fetched with GET at the first call.
//
// Every answer, the WSDL's included, is bounded: ClientOptions::max_body_bytes,
// or kDefaultAnswerLimit when that is 0; a longer or endless body stops the
// call at the limit with AnswerTooLarge. A service address that a WSDL names
// is used only when it is https: the document itself came from outside.
//
// Errors: no answer, a dropped connection or a time-out throw the
// TransportError kinds of errors.h; a fault envelope (with any status)
// throws SoapFault with the fault string; another error status throws
// HttpError; an answer that is not a SOAP message throws SoapError. No
// message carries the request's content, so values sent (credentials among
// them) never reach an error text. Nothing here logs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/soap_message.h"

namespace net {

// The limit of an answer when the options set none.
inline constexpr size_t kDefaultAnswerLimit = 1024 * 1024;

class SoapClient {
 public:
  // `registries` must outlive the client and hold the interface.
  SoapClient(const SoapRegistries& registries, const SoapInterface& iface, ClientOptions options = {});

  void SetUrl(std::string url);
  void SetWsdlLocation(std::string wsdl_url, std::string service, std::string port);
  const std::string& Url() const { return url_; }  // the WSDL's address once it has been read
  const std::string& WsdlLocation() const { return wsdl_; }
  ClientOptions& Options() { return http_.Options(); }
  // The largest answer body a call takes, in bytes.
  size_t AnswerLimit() const;

  // Calls `operation`: `args` holds one value per parameter; the var and
  // out ones get the answer's values. Returns the result.
  SoapValue Invoke(std::string_view operation, std::vector<SoapValue>& args);

 private:
  const std::string& Endpoint();
  Response Send(const Request& request) const;

  const SoapRegistries& registries_;
  const SoapInterface& iface_;
  HttpClient http_;
  std::string url_, wsdl_, service_, port_;
};

// The address of `port` of `service` in a WSDL document; throws SoapError
// when the text is not XML or names no such port.
std::string WsdlPortAddress(std::string_view wsdl, std::string_view service, std::string_view port);

}  // namespace net
