/*
 * Lends out the objects a TUIContext names as references: the reference accessors fetch a pointer
 * from the context and pass it through one check, which throws EApplicationError, naming the
 * missing object in Japanese.
 */
#include "ui/toolkit/uicontext.h"

#include <QString>

#include "lib/errors.h"

namespace pelok {

namespace {

template <class T>
T& Required(T* AValue, const char* AWhat) {
  if (!AValue)
    throw EApplicationError(QString::fromUtf8(AWhat) + QStringLiteral("が用意されていません"));
  return *AValue;
}

}  // namespace

TPelokDatabase& DatabaseOf(const TUIContext& AContext) {
  return Required(AContext.Database(), "データベース");
}

void TContextUser::SetContext(const TUIContext* AValue) {
  FContext = AValue;
}

const TUIContext& TContextUser::Context() const {
  // One empty context serves all users without their own; its pointers are null, so Required
  // throws for them.
  static const TUIContext empty;
  return FContext ? *FContext : empty;
}

TPelokDatabase& TContextUser::Database() const {
  return DatabaseOf(Context());
}

TAccount& TContextUser::Account() const {
  return Required(Context().Account(), "アカウント");
}

TCustomIniFile& TContextUser::LocalSetting() const {
  return Required(Context().LocalSetting(), "ローカル設定");
}

TApplicationSetting& TContextUser::ApplicationSetting() const {
  return Required(Context().ApplicationSetting(), "共有設定");
}

}  // namespace pelok
