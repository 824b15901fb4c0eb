// The card reader framework: state notification, the port change, the registry and the
// operations a reader does not implement.

#include "devices/cardreader.h"

#include <gtest/gtest.h>

#include <memory>

#include "devices/natec.h"
#include "lib/errors.h"

namespace pelok {
namespace {

// A reader that records what the framework calls.
class TRecordingReader : public TCardReader {
 public:
  QString ClassName() const override { return QStringLiteral("TRecordingReader"); }
  // The argument goes into the record as passed, so a reopen with an empty name shows as "Open()".
  // Setting crsActive is what makes the framework treat the reader as open, since no device stands
  // behind it.
  void Open(const QString& APort) override {
    Calls << "Open(" + APort + ")";
    SetState(crsActive);
  }
  void Close() override {
    Calls << "Close";
    SetState(crsNotActive);
  }
  void Clear() override { Calls << "Clear"; }
  void Erase() override { Calls << "Erase"; }
  QStringList Calls;
};

// Inherits the recording and differs only in its class name, by which the registry test tells
// which of two registrations was used.
class TOtherReader : public TRecordingReader {
 public:
  QString ClassName() const override { return QStringLiteral("TOtherReader"); }
};

TEST(CardReaderTest, StateChangesNotifyOnceAndKeepThePreviousState) {
  TRecordingReader reader;
  QList<TCardReaderState> seen;
  reader.OnStateChange = [&](TCardReader* ASender, TCardReaderState AState) {
    EXPECT_EQ(ASender, &reader);
    seen << AState;
  };
  reader.SetState(crsActive);
  reader.SetState(crsWaitForCard);
  // Equal to the current state, so OnStateChange stays silent: three calls give two notifications.
  reader.SetState(crsWaitForCard);
  EXPECT_EQ(seen, (QList<TCardReaderState>{crsActive, crsWaitForCard}));
  // The repeated call must not store the state again, or PreState() would be crsWaitForCard here.
  EXPECT_EQ(reader.PreState(), crsActive);
  // Waiting for a card counts as active too, not just crsActive.
  EXPECT_TRUE(reader.Active());
}

TEST(CardReaderTest, PortChangeReopensOnlyAnActiveReader) {
  TRecordingReader reader;
  // Not opened yet, so the name is only stored.
  reader.SetPort(QStringLiteral("COM1"));
  EXPECT_TRUE(reader.Calls.isEmpty());
  EXPECT_EQ(reader.Port(), "COM1");
  reader.Open(QStringLiteral("COM1"));
  // Drops the record of the Open above, so that the checks below see only what SetPort causes.
  reader.Calls.clear();
  reader.SetPort(QStringLiteral("COM1"));
  EXPECT_TRUE(reader.Calls.isEmpty());
  reader.SetPort(QStringLiteral("COM2"));
  // Reopened with an empty name: the reader takes the port from its settings.
  EXPECT_EQ(reader.Calls, (QStringList{"Close", "Open()"}));
  EXPECT_EQ(reader.Port(), "COM2");
}

TEST(CardReaderTest, UnimplementedOperationsRaiseTheAbstractError) {
  TRecordingReader reader;
  EXPECT_THROW(reader.Read(), EAbstractError);
  EXPECT_THROW(reader.Cleaning(), EAbstractError);
  // Format is not overridden here either, but its base version works through Clear and then Erase,
  // which both record themselves.
  reader.Format();
  EXPECT_EQ(reader.Calls, (QStringList{"Clear", "Erase"}));
  EXPECT_EQ(reader.DeviceInfo(), "\r\n");
}

TEST(CardReaderTest, RegistryCreatesByNameInAnyCaseAndTheLaterRegistrationWins) {
  RegisterNatecCardReader();
  RegisterCardReader(QStringLiteral("Test"), &NewCardReader<TRecordingReader>);
  // Differs from the name above only in case, so it takes that entry's place instead of adding
  // one.
  RegisterCardReader(QStringLiteral("TEST"), &NewCardReader<TOtherReader>);
  EXPECT_EQ(CreateCardReader(QStringLiteral("test"))->ClassName(), "TOtherReader");
  // Without the device library the reader works as the program expects: "UNLOAD".
  const std::unique_ptr<TCardReader> natec = CreateCardReader(QStringLiteral("natec"));
  ASSERT_NE(dynamic_cast<TNatecCardReader*>(natec.get()), nullptr);
  EXPECT_EQ(natec->LibraryVersion(), "UNLOAD");
  try {
    CreateCardReader(QStringLiteral("xyz"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "未登録のカードリーダです:xyz");
  }
  EXPECT_EQ(GetCardReaderNames(nullptr), 0);
  TStringList names;
  names.Add(QStringLiteral("first"));
  // The result counts the registered names, not the list: "first" was there before and stays in
  // front, while NATEC and TEST make 2.
  EXPECT_EQ(GetCardReaderNames(&names), 2);
  EXPECT_EQ(names.Text(), "first\r\nNATEC\r\nTEST\r\n");
}

TEST(CardReaderTest, LibraryThatIsMissingOrLacksEntryPointsIsNotLoaded) {
  TNatecLibrary missing(QStringLiteral("/nonexistent/libposcrw.so"));
  EXPECT_FALSE(missing.Binding().Loaded);
  EXPECT_FALSE(missing.LoadError().isEmpty());
  // A library that does load but has none of the device's entry points. It must count as not
  // loaded, and its function pointers stay null.
  TNatecLibrary other(QStringLiteral("libm.so.6"));
  EXPECT_FALSE(other.Binding().Loaded);
  EXPECT_EQ(other.Binding().OpenDevice, nullptr);
  EXPECT_EQ(TNatecCardReader(missing.Binding()).LibraryVersion(), "UNLOAD");
}

TEST(CardReaderTest, ProgramLibraryIsLoadedOnceFromItsPath) {
  SetNatecLibraryPath(QStringLiteral("/nonexistent/libposcrw.so"));
  EXPECT_EQ(TNatecCardReader().LibraryVersion(), "UNLOAD");
  // Loaded (or found missing) once: a later path changes nothing.
  EXPECT_FALSE(SetNatecLibraryPath(QStringLiteral(PELOK_FAKE_POSCRW)));
  EXPECT_EQ(TNatecCardReader().LibraryVersion(), "UNLOAD");
  EXPECT_FALSE(NatecLibrary().Loaded);
}

}  // namespace
}  // namespace pelok
