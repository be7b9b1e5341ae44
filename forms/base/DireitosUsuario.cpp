/*
 * Reads three prohibition flags in one query and turns each into a bool that is true only when the
 * value is exactly 1.
 */
#include "forms/base/DireitosUsuario.h"

#include "forms/base/U_PesquisaGlobalBase.h"
#include "platform/data/query.h"

DireitosUsuario LeDireitosUsuario(data::Database* database) {
  data::Query q;
  // The registered name is used only when neither the caller nor BaseDasPesquisas() gives a
  // database.
  q.SetDatabase(database ? database : BaseDasPesquisas());
  if (!q.GetDatabase()) q.SetDatabaseName("Data_Base");
  // NVL turns a null flag into 0, which forbids nothing.
  q.SQL().Add("SELECT NVL(morvo.pkg_morvo.get_NO_INSERT,0) NO_INSERT,");
  q.SQL().Add("       NVL(morvo.pkg_morvo.get_NO_UPDATE,0) NO_UPDATE,");
  q.SQL().Add("       NVL(morvo.pkg_morvo.get_NO_DELETE,0) NO_DELETE");
  q.SQL().Add("FROM DUAL");
  q.Open();
  DireitosUsuario d;
  d.NO_Insert = q.FieldByName("NO_INSERT").AsInteger() == 1;
  d.NO_Update = q.FieldByName("NO_UPDATE").AsInteger() == 1;
  d.NO_Delete = q.FieldByName("NO_DELETE").AsInteger() == 1;
  q.Close();
  return d;
}
