/*
 * Stores what contracts register about interfaces and types, and answers the lookups made when
 * messages are written and read. Interfaces and types are identified by the address of their
 * descriptor, so equal names in two objects stay two things. An interface has to be registered
 * before its action, options, methods or parameters, and a type before its external names. Public
 * members of the registries take the lock once and the private helpers rely on it being held, as
 * the mutex is not recursive. Registration calls are journaled before they take effect, so a
 * refused or dropped one appears there too.
 */
#include "platform/net/soap_registry.h"

namespace net {

// Matches the exact name, case included, and throws rather than return a placeholder, so callers
// need no check.
const SoapMethod& SoapInterface::Method(std::string_view operation) const {
  for (const SoapMethod& m : methods) {
    if (m.name == operation) return m;
  }
  throw rtl::Exception(name + " has no operation " + std::string(operation));
}

// With the template "urn:a#%operationName%" and the operation Lista the result is "urn:a#Lista". A
// template without the placeholder comes back unchanged, and an empty template gives an empty
// action, which differs from none. The search resumes behind the inserted name, so that name is
// never expanded itself.
std::optional<std::string> InterfaceEntry::SoapAction(std::string_view operation) const {
  if (!soap_action) return std::nullopt;
  std::string action = *soap_action;
  static constexpr std::string_view kName = "%operationName%";
  for (size_t at = action.find(kName); at != std::string::npos; at = action.find(kName, at + operation.size()))
    action.replace(at, kName.size(), operation);
  return action;
}

// Null means that nothing was registered for the operation; the interface may still have it.
const MethodEntry* InterfaceEntry::Method(std::string_view operation) const {
  auto it = methods.find(operation);
  return it == methods.end() ? nullptr : &it->second;
}

// Finds name=value in the attribute text. Looking for Name in [ArrayItemName="x"] finds the tail
// of the longer name, rejects it because an m stands before it, and ends with an empty result. A
// missing name and an empty value look the same to the callers, which then leave their entry as it
// was.
std::string AttributeValue(std::string_view attributes, std::string_view name) {
  for (size_t at = attributes.find(name); at != std::string_view::npos; at = attributes.find(name, at + 1)) {
    // A whole name: not the tail of a longer one.
    const bool starts = at == 0 || attributes[at - 1] == '[' || attributes[at - 1] == ' ' ||
                        attributes[at - 1] == ',' || attributes[at - 1] == ';';
    size_t p = at + name.size();
    // The equals sign must follow at once, which also rules out a longer name that merely begins
    // with this one.
    if (!starts || p >= attributes.size() || attributes[p] != '=') continue;
    ++p;
    if (p < attributes.size() && attributes[p] == '"') {
      const size_t end = attributes.find('"', p + 1);
      // Without a closing quote the value runs to the end of the text, a closing bracket included.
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

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The list holds copies of its strings, so callers may move the originals into an entry once the
// line is built.
std::string Call(std::string_view op, std::initializer_list<std::string> args) {
  std::string line(op);
  line += '(';
  bool first = true;
  for (const std::string& a : args) {
    if (!first) line += ", ";
    line += a;
    first = false;
  }
  return line + ')';
}

// The line break keeps pairs apart that would otherwise run together: "a" with "bc" and "ab" with
// "c" give different keys.
std::string NameKey(std::string_view namespace_uri, std::string_view xml_name) {
  std::string key(namespace_uri);
  key += '\n';
  key += xml_name;
  return key;
}

}  // namespace

// The caller holds the lock. The row is charged to the unit that began last.
void SoapRegistries::Note(std::string call) { journal_.push_back({current_unit_, std::move(call)}); }

// A repeated unit leaves current_unit_ untouched, so a caller that registered in spite of the
// false would have its calls journaled under another unit.
bool SoapRegistries::BeginUnit(std::string_view unit) {
  std::lock_guard hold(lock_);
  if (!units_.emplace(unit).second) return false;
  current_unit_ = unit;
  return true;
}

// For callers that hold the lock; throws when the interface was not registered first.
InterfaceEntry& SoapRegistries::Interface(const SoapInterface& iface) {
  for (InterfaceEntry& e : interfaces_) {
    if (e.iface == &iface) return e;
  }
  throw rtl::Exception("the interface " + iface.name + " is not registered");
}

// Finds the operation's entry or makes an empty one. Both checks come before the insertion, so a
// refused call leaves no entry behind.
MethodEntry& SoapRegistries::Method(const SoapInterface& iface, std::string_view operation) {
  InterfaceEntry& e = Interface(iface);
  (void)iface.Method(operation);  // refuses an operation the interface does not have
  auto it = e.methods.find(operation);
  if (it == e.methods.end()) it = e.methods.emplace(std::string(operation), MethodEntry{}).first;
  return it->second;
}

void SoapRegistries::RegisterInterface(const SoapInterface& iface, std::string namespace_uri, std::string encoding) {
  std::lock_guard hold(lock_);
  Note(Call("RegisterInterface", {iface.name, Quoted(namespace_uri), encoding.empty() ? "-" : Quoted(encoding)}));
  for (InterfaceEntry& e : interfaces_) {
    if (e.iface == &iface) {
      // Only the namespace and encoding are replaced; the action, the options and the methods
      // registered earlier stay.
      e.namespace_uri = std::move(namespace_uri);
      e.encoding = std::move(encoding);
      return;
    }
  }
  InterfaceEntry e;
  e.iface = &iface;
  e.namespace_uri = std::move(namespace_uri);
  e.encoding = std::move(encoding);
  // Adding at the end of a deque moves no existing element, so pointers handed out by
  // FindInterface stay good.
  interfaces_.push_back(std::move(e));
}

void SoapRegistries::RegisterDefaultSOAPAction(const SoapInterface& iface, std::optional<std::string> action) {
  std::lock_guard hold(lock_);
  Note(Call("RegisterDefaultSOAPAction", {iface.name, action ? Quoted(*action) : "-"}));
  // No action clears one registered before.
  Interface(iface).soap_action = std::move(action);
}

void SoapRegistries::RegisterInvokeOptions(const SoapInterface& iface, InvokeOptions options) {
  std::lock_guard hold(lock_);
  Note(Call("RegisterInvokeOptions", {iface.name, options == InvokeOptions::Document ? "ioDocument" : "ioDefault"}));
  Interface(iface).options = options;
}

void SoapRegistries::RegisterMethodInfo(const SoapInterface& iface, std::string_view operation, unsigned flags,
                                        std::string_view attributes) {
  std::lock_guard hold(lock_);
  Note(Call("RegisterMethodInfo", {iface.name, std::string(operation), std::to_string(flags), Quoted(attributes)}));
  MethodEntry& m = Method(iface, operation);
  m.flags = flags;
  // A repeated call replaces the flags, but a return name registered earlier stays unless the new
  // attributes give another.
  if (std::string name = AttributeValue(attributes, "ReturnName"); !name.empty()) m.return_name = std::move(name);
}

void SoapRegistries::RegisterParamInfo(const SoapInterface& iface, std::string_view operation, std::string_view param,
                                       unsigned flags, std::string_view attributes) {
  std::lock_guard hold(lock_);
  Note(Call("RegisterParamInfo", {iface.name, std::string(operation), std::string(param), std::to_string(flags),
                                  Quoted(attributes)}));
  // The operation is checked against the interface; the parameter's name is taken as given.
  MethodEntry& m = Method(iface, operation);
  auto it = m.params.find(param);
  if (it == m.params.end()) it = m.params.emplace(std::string(param), ParamEntry{}).first;
  it->second.flags = flags;
  // As with the return name, an attribute that is absent or empty leaves the earlier value in
  // place.
  if (std::string ns = AttributeValue(attributes, "Namespace"); !ns.empty()) it->second.namespace_uri = std::move(ns);
  if (std::string item = AttributeValue(attributes, "ArrayItemName"); !item.empty())
    it->second.array_item_name = std::move(item);
}

// The caller holds the lock. A second type under a taken namespace and name still gets its entry
// and is found by its descriptor; only the lookup by name stays with the first. Both maps point
// into the deque, whose elements don't move as it grows.
void SoapRegistries::AddType(const SoapType& type, std::string namespace_uri, std::string xml_name) {
  if (by_type_.count(&type)) return;  // registered before: nothing changes
  TypeEntry& e = types_.emplace_back();
  e.type = &type;
  e.namespace_uri = std::move(namespace_uri);
  e.xml_name = std::move(xml_name);
  by_type_.emplace(&type, &e);
  // The key is built from the entry because the arguments have been moved from by now.
  by_name_.emplace(NameKey(e.namespace_uri, e.xml_name), &e);  // keeps the first
}

void SoapRegistries::RegisterXSClass(const SoapClass& cls, std::string namespace_uri, std::string class_name,
                                     std::string external) {
  std::lock_guard hold(lock_);
  // Journaled first, as the lines below move the names away.
  Note(Call("RegisterXSClass", {cls.name, Quoted(namespace_uri), Quoted(class_name), Quoted(external)}));
  // The external name wins, then the class name, then the descriptor's own: "Pedido7" with
  // external "Pedido" is registered as "Pedido".
  std::string name = !external.empty() ? std::move(external) : !class_name.empty() ? std::move(class_name) : cls.name;
  AddType(cls, std::move(namespace_uri), std::move(name));
}

void SoapRegistries::RegisterXSInfo(const SoapType& type, std::string namespace_uri, std::string name,
                                    std::string external) {
  std::lock_guard hold(lock_);
  Note(Call("RegisterXSInfo", {type.name, Quoted(namespace_uri), Quoted(name), Quoted(external)}));
  std::string xml = !external.empty() ? std::move(external) : !name.empty() ? std::move(name) : type.name;
  AddType(type, std::move(namespace_uri), std::move(xml));
}

// One call sets either the item name or the element name, and a repeat replaces the earlier one.
// The type must have its entry by then.
void SoapRegistries::RegisterExternalPropName(const SoapType& type, std::string_view member,
                                              std::string_view external) {
  std::lock_guard hold(lock_);
  Note(Call("RegisterExternalPropName", {type.name, std::string(member), Quoted(external)}));
  auto found = by_type_.find(&type);
  if (found == by_type_.end()) return;  // a type without an entry: dropped
  TypeEntry* e = found->second;
  if (std::string item = AttributeValue(external, "ArrayItemName"); !item.empty())
    e->array_item_names[std::string(member)] = std::move(item);
  else
    e->external_names[std::string(member)] = std::string(external);
}

const InterfaceEntry* SoapRegistries::FindInterface(const SoapInterface& iface) const {
  std::lock_guard hold(lock_);
  for (const InterfaceEntry& e : interfaces_) {
    if (e.iface == &iface) return &e;
  }
  return nullptr;
}

// The lookup without locking, for members that already hold the lock; calling FindType from them
// would lock the mutex twice.
const TypeEntry* SoapRegistries::Find(const SoapType& type) const {
  auto it = by_type_.find(&type);
  return it == by_type_.end() ? nullptr : it->second;
}

const TypeEntry* SoapRegistries::FindType(const SoapType& type) const {
  std::lock_guard hold(lock_);
  return Find(type);
}

const TypeEntry* SoapRegistries::FindType(std::string_view namespace_uri, std::string_view xml_name) const {
  std::lock_guard hold(lock_);
  auto it = by_name_.find(NameKey(namespace_uri, xml_name));
  return it == by_name_.end() ? nullptr : it->second;
}

// The nearest class that names the member wins, so a derived class can override its base. A class
// without an entry, or without this member, is passed over and the walk goes on to its base.
std::string SoapRegistries::ExternalName(const SoapClass& cls, std::string_view member) const {
  std::lock_guard hold(lock_);
  for (const SoapClass* c = &cls; c; c = c->Base()) {
    if (const TypeEntry* e = Find(*c)) {
      if (auto it = e->external_names.find(member); it != e->external_names.end()) return it->second;
    }
  }
  return "";
}

// Item names have a map of their own, so one array member can have both an element name and an
// item name.
std::string SoapRegistries::ArrayItemName(const SoapClass& cls, std::string_view member) const {
  std::lock_guard hold(lock_);
  for (const SoapClass* c = &cls; c; c = c->Base()) {
    if (const TypeEntry* e = Find(*c)) {
      if (auto it = e->array_item_names.find(member); it != e->array_item_names.end()) return it->second;
    }
  }
  return "";
}

size_t SoapRegistries::InterfaceCount() const {
  std::lock_guard hold(lock_);
  return interfaces_.size();
}

size_t SoapRegistries::TypeCount() const {
  std::lock_guard hold(lock_);
  return types_.size();
}

std::vector<std::string> SoapRegistries::Journal() const {
  std::lock_guard hold(lock_);
  std::vector<std::string> calls;
  calls.reserve(journal_.size());
  for (const SoapJournalRow& row : journal_) calls.push_back(row.call);
  return calls;
}

// Returns a copy made under the lock, so later registrations don't disturb the caller.
std::vector<SoapJournalRow> SoapRegistries::JournalRows() const {
  std::lock_guard hold(lock_);
  return journal_;
}

// Entry pointers obtained earlier dangle after this. Both lookup maps point into types_, so they
// are emptied under the same lock.
void SoapRegistries::Clear() {
  std::lock_guard hold(lock_);
  interfaces_.clear();
  types_.clear();
  by_type_.clear();
  by_name_.clear();
  journal_.clear();
  // Makes BeginUnit return true again, without which a contract could not register anew.
  units_.clear();
  current_unit_.clear();
}

// Built on the first call, so contracts that register while the library loads find it ready
// whatever the order of their initialisation.
SoapRegistries& Registries() {
  // An object of the library's own: dlclose unloads the library, and a
  // registry on the heap would outlive it unreachable.
  static SoapRegistries registries;
  return registries;
}

}  // namespace net
