/*
 * Carries out SOAP calls for a registered interface over HttpClient. Invoke writes the request,
 * gets the address from Endpoint, posts, and reads the answer or raises an error. The address is
 * either set directly or looked up in a WSDL and then kept in url_, so each setter clears the
 * other's source. WSDL fetches and calls both go through Send, which bounds the answer's size.
 */
#include "platform/net/soap_client.h"

#include <fmt/format.h>

#include <pugixml.hpp>

#include "platform/net/errors.h"
#include "platform/rtl/text.h"

namespace net {
namespace {

// "soap:address" and "address" both give "address", so the prefixes a WSDL chooses do not matter.
std::string_view Local(const char* name) {
  std::string_view n(name);
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// No match gives a null node, which has no children, so calls can be nested without checks between
// them.
pugi::xml_node Child(pugi::xml_node parent, std::string_view local, std::string_view name_attr = {}) {
  for (pugi::xml_node c : parent.children()) {
    if (c.type() == pugi::node_element && Local(c.name()) == local &&
        (name_attr.empty() || name_attr == c.attribute("name").value()))
      return c;
  }
  return {};
}

}  // namespace

std::string WsdlPortAddress(std::string_view wsdl, std::string_view service, std::string_view port) {
  pugi::xml_document doc;
  // parse_doctype keeps the declaration as a node; by default pugixml drops it and the loop below
  // would find nothing.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(wsdl.data(), wsdl.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
  if (!parsed) throw SoapError(fmt::format("the WSDL is not XML: {}", parsed.description()));
  for (pugi::xml_node n : doc.children()) {
    if (n.type() == pugi::node_doctype)
      throw SoapError("the WSDL carries a document type declaration, which is never read");
  }
  pugi::xml_node p = Child(Child(doc.document_element(), "service", service), "port", port);
  // A missing service, port, address or attribute ends as an empty string here, so one test covers
  // them all.
  const char* location = Child(p, "address").attribute("location").value();
  if (!*location) throw SoapError(fmt::format("the WSDL has no address for port {} of service {}", port, service));
  return location;
}

SoapClient::SoapClient(const SoapRegistries& registries, const SoapInterface& iface, ClientOptions options)
    : registries_(registries), iface_(iface), http_(std::move(options)) {}

void SoapClient::SetUrl(std::string url) {
  url_ = std::move(url);
  wsdl_.clear();
}

// Clearing url_ drops an address found through an earlier WSDL.
void SoapClient::SetWsdlLocation(std::string wsdl_url, std::string service, std::string port) {
  wsdl_ = std::move(wsdl_url);
  service_ = std::move(service);
  port_ = std::move(port);
  url_.clear();
}

size_t SoapClient::AnswerLimit() const {
  const size_t limit = http_.Options().max_body_bytes;
  return limit != 0 ? limit : kDefaultAnswerLimit;
}

Response SoapClient::Send(const Request& request) const {
  HttpClient bounded = http_;
  bounded.Options().max_body_bytes = AnswerLimit();
  return bounded.Send(request);
}

const std::string& SoapClient::Endpoint() {
  if (url_.empty() && !wsdl_.empty()) {
    Request get;
    get.method = Method::Get;
    get.url = wsdl_;
    const Response r = Send(get);
    if (!r.Ok()) throw HttpError(r.status, r.status_line, r.body);
    std::string address = WsdlPortAddress(r.body, service_, port_);
    if (address.size() < 8 || !rtl::SameText(std::string_view(address).substr(0, 8), "https://"))
      throw SoapError(fmt::format("the WSDL names the address {} for port {} of service {}, which is not https", address,
                                  port_, service_));
    // Stored only after the check, so a failed lookup is tried again on the next call.
    url_ = std::move(address);
  }
  if (url_.empty()) throw rtl::Exception("no address is set for the SOAP service " + iface_.name);
  return url_;
}

SoapValue SoapClient::Invoke(std::string_view operation, std::vector<SoapValue>& args) {
  const InterfaceEntry* entry = registries_.FindInterface(iface_);
  if (!entry) throw rtl::Exception("the interface " + iface_.name + " is not registered");
  Request request;
  request.method = Method::Post;
  request.body = WriteRequest(registries_, iface_, operation, args);
  request.url = Endpoint();
  request.content_type = "text/xml; charset=utf-8";
  if (std::optional<std::string> action = entry->SoapAction(operation))
    request.headers.emplace_back("SOAPAction", "\"" + *action + "\"");
  const Response r = Send(request);
  if (!r.Ok()) {
    // SOAP 1.1 faults arrive with status 500, so the fault must be looked for before the plain
    // HTTP error hides it.
    RaiseIfFault(r.body);
    throw HttpError(r.status, r.status_line, r.body);
  }
  return ReadResponse(registries_, iface_, operation, r.body, args);
}

}  // namespace net
