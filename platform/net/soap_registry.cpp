#include "platform/net/soap_registry.h"

namespace net {

const SoapMethod& SoapInterface::Method(std::string_view operation) const {
  for (const SoapMethod& m : methods) {
    if (m.name == operation) return m;
  }
  throw rtl::Exception(name + " has no operation " + std::string(operation));
}

std::optional<std::string> InterfaceEntry::SoapAction(std::string_view operation) const {
  if (!soap_action) return std::nullopt;
  std::string action = *soap_action;
  static constexpr std::string_view kName = "%operationName%";
  for (size_t at = action.find(kName); at != std::string::npos; at = action.find(kName, at + operation.size()))
    action.replace(at, kName.size(), operation);
  return action;
}

const MethodEntry* InterfaceEntry::Method(std::string_view operation) const {
  auto it = methods.find(operation);
  return it == methods.end() ? nullptr : &it->second;
}

std::string AttributeValue(std::string_view attributes, std::string_view name) {
  for (size_t at = attributes.find(name); at != std::string_view::npos; at = attributes.find(name, at + 1)) {
    // A whole name: not the tail of a longer one.
    const bool starts = at == 0 || attributes[at - 1] == '[' || attributes[at - 1] == ' ' ||
                        attributes[at - 1] == ',' || attributes[at - 1] == ';';
    size_t p = at + name.size();
    if (!starts || p >= attributes.size() || attributes[p] != '=') continue;
    ++p;
    if (p < attributes.size() && attributes[p] == '"') {
      const size_t end = attributes.find('"', p + 1);
      if (end == std::string_view::npos) return std::string(attributes.substr(p + 1));
      return std::string(attributes.substr(p + 1, end - p - 1));
    }
    size_t end = p;
    while (end < attributes.size() && attributes[end] != ']' && attributes[end] != ',' && attributes[end] != ';' &&
           attributes[end] != ' ')
      ++end;
    return std::string(attributes.substr(p, end - p));
  }
  return "";
}

InterfaceEntry& SoapRegistries::Interface(const SoapInterface& iface) {
  for (InterfaceEntry& e : interfaces_) {
    if (e.iface == &iface) return e;
  }
  throw rtl::Exception("the interface " + iface.name + " is not registered");
}

MethodEntry& SoapRegistries::Method(const SoapInterface& iface, std::string_view operation) {
  InterfaceEntry& e = Interface(iface);
  (void)iface.Method(operation);  // refuses an operation the interface does not have
  auto it = e.methods.find(operation);
  if (it == e.methods.end()) it = e.methods.emplace(std::string(operation), MethodEntry{}).first;
  return it->second;
}

void SoapRegistries::RegisterInterface(const SoapInterface& iface, std::string namespace_uri, std::string encoding) {
  for (InterfaceEntry& e : interfaces_) {
    if (e.iface == &iface) {
      e.namespace_uri = std::move(namespace_uri);
      e.encoding = std::move(encoding);
      return;
    }
  }
  InterfaceEntry e;
  e.iface = &iface;
  e.namespace_uri = std::move(namespace_uri);
  e.encoding = std::move(encoding);
  interfaces_.push_back(std::move(e));
}

void SoapRegistries::RegisterDefaultSOAPAction(const SoapInterface& iface, std::optional<std::string> action) {
  Interface(iface).soap_action = std::move(action);
}

void SoapRegistries::RegisterInvokeOptions(const SoapInterface& iface, InvokeOptions options) {
  Interface(iface).options = options;
}

void SoapRegistries::RegisterMethodInfo(const SoapInterface& iface, std::string_view operation, unsigned flags,
                                        std::string_view attributes) {
  MethodEntry& m = Method(iface, operation);
  m.flags = flags;
  if (std::string name = AttributeValue(attributes, "ReturnName"); !name.empty()) m.return_name = std::move(name);
}

void SoapRegistries::RegisterParamInfo(const SoapInterface& iface, std::string_view operation, std::string_view param,
                                       unsigned flags, std::string_view attributes) {
  MethodEntry& m = Method(iface, operation);
  auto it = m.params.find(param);
  if (it == m.params.end()) it = m.params.emplace(std::string(param), ParamEntry{}).first;
  it->second.flags = flags;
  if (std::string ns = AttributeValue(attributes, "Namespace"); !ns.empty()) it->second.namespace_uri = std::move(ns);
  if (std::string item = AttributeValue(attributes, "ArrayItemName"); !item.empty())
    it->second.array_item_name = std::move(item);
}

TypeEntry& SoapRegistries::Type(const SoapType& type, std::string namespace_uri, std::string xml_name) {
  for (TypeEntry& e : types_) {
    if (e.type == &type) {
      e.namespace_uri = std::move(namespace_uri);
      e.xml_name = std::move(xml_name);
      return e;
    }
  }
  TypeEntry e;
  e.type = &type;
  e.namespace_uri = std::move(namespace_uri);
  e.xml_name = std::move(xml_name);
  types_.push_back(std::move(e));
  return types_.back();
}

void SoapRegistries::RegisterXSClass(const SoapClass& cls, std::string namespace_uri, std::string class_name,
                                     std::string external) {
  std::string name = !external.empty() ? std::move(external) : !class_name.empty() ? std::move(class_name) : cls.name;
  Type(cls, std::move(namespace_uri), std::move(name));
}

void SoapRegistries::RegisterXSInfo(const SoapType& type, std::string namespace_uri, std::string name,
                                    std::string external) {
  std::string xml = !external.empty() ? std::move(external) : !name.empty() ? std::move(name) : type.name;
  Type(type, std::move(namespace_uri), std::move(xml));
}

void SoapRegistries::RegisterExternalPropName(const SoapType& type, std::string_view member,
                                              std::string_view external) {
  TypeEntry* e = nullptr;
  for (TypeEntry& t : types_) {
    if (t.type == &type) e = &t;
  }
  // A name given before the type itself: the type keeps its own name until registered.
  if (!e) e = &Type(type, "", type.name);
  if (std::string item = AttributeValue(external, "ArrayItemName"); !item.empty())
    e->array_item_names[std::string(member)] = std::move(item);
  else
    e->external_names[std::string(member)] = std::string(external);
}

const InterfaceEntry* SoapRegistries::FindInterface(const SoapInterface& iface) const {
  for (const InterfaceEntry& e : interfaces_) {
    if (e.iface == &iface) return &e;
  }
  return nullptr;
}

const TypeEntry* SoapRegistries::FindType(const SoapType& type) const {
  for (const TypeEntry& e : types_) {
    if (e.type == &type) return &e;
  }
  return nullptr;
}

const TypeEntry* SoapRegistries::FindType(std::string_view namespace_uri, std::string_view xml_name) const {
  for (const TypeEntry& e : types_) {
    if (e.namespace_uri == namespace_uri && e.xml_name == xml_name) return &e;
  }
  return nullptr;
}

void SoapRegistries::Clear() {
  interfaces_.clear();
  types_.clear();
}

SoapRegistries& Registries() {
  // An object of the library's own: dlclose unloads the library, and a
  // registry on the heap would outlive it unreachable.
  static SoapRegistries registries;
  return registries;
}

}  // namespace net
