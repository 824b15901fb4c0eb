/*
 * Checks that settings text reaches the device table without its passwords, whichever encoding and
 * line ends the file has. One set of lines is written in several file forms, parsed, described and
 * saved, and each stored row is compared with the same expected text. Raw text handed directly to
 * the device gets the same check, and a last test covers saving and loading a device's own fields.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "databases/settings/localsettings.h"
#include "lib/deviceinfo.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

using DeviceStorageTest = test::TStorageTest;

// A settings file with the passwords of the database and the default sender, a key that
// only begins with "Password", a commented-out password and a key before any section.
const QStringList SettingLines = {
    QStringLiteral("Password=before-any-section"),
    QStringLiteral("[Database]"),
    QStringLiteral("Server=127.0.0.1"),
    QStringLiteral("Password=db-secret"),
    QStringLiteral(" User_Password = x;y "),
    QStringLiteral(";Password=old-secret"),
    QStringLiteral("[Mail]"),
    QStringLiteral("SmtpPassword=smtp-秘密"),
    QStringLiteral("PasswordHint=keep"),
    QStringLiteral("password=last"),
};
// What the lines above come to: the comment and the key before any section are dropped, spaces
// around names are trimmed, and lines end in CR LF. A value is emptied when its name ends in
// password in any letter case, which is why PasswordHint keeps its own.
const QString Described = QStringLiteral(
    "[Database]\r\nServer=127.0.0.1\r\nPassword=\r\nUser_Password=\r\n"
    "[Mail]\r\nSmtpPassword=\r\nPasswordHint=keep\r\npassword=\r\n");

struct TFileForm {
  const char* Name;
  QStringConverter::Encoding Encoding;
  bool Bom;
  const char* LineEnd;
};

// Both UTF-16 byte orders come with a BOM, while UTF-8 is tried with and without one.
const TFileForm FileForms[] = {
    {"UTF-8 CR LF", QStringConverter::Utf8, false, "\r\n"},
    {"UTF-8 LF", QStringConverter::Utf8, false, "\n"},
    {"UTF-8 CR", QStringConverter::Utf8, false, "\r"},
    {"UTF-8 with BOM", QStringConverter::Utf8, true, "\r\n"},
    {"UTF-16LE with BOM, CR LF", QStringConverter::Utf16LE, true, "\r\n"},
    {"UTF-16BE with BOM, CR", QStringConverter::Utf16BE, true, "\r"},
    {"UTF-16LE with BOM, LF", QStringConverter::Utf16LE, true, "\n"},
};

QString SettingText(const char* ALineEnd) {
  // No line end after the last line.
  return SettingLines.join(QString::fromLatin1(ALineEnd));
}

// Plain substring search, so a secret used here must not occur in any text that may rightly stay.
void ExpectNoPassword(const QString& AText, const char* AForm) {
  for (const char* secret :
       {"before-any-section", "db-secret", "x;y", "old-secret", "秘密", "last"})
    EXPECT_FALSE(AText.contains(QString::fromUtf8(secret))) << AForm << ": " << secret;
}

// The description is made from the parsed settings, so each form of file the reader takes
// gives the same text; the row written from it holds no password.
TEST_F(DeviceStorageTest, NoPasswordReachesTheDeviceRowWhateverTheSettingsFilesForm) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  int id = 0;
  for (const TFileForm& form : FileForms) {
    const QString fileName = folder.filePath(QStringLiteral("pelok%1.ini").arg(++id));
    // The encoder keeps state and puts the BOM in front of its first output, so the text is
    // encoded in a single call.
    QStringEncoder encoder(form.Encoding,
                           form.Bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag{});
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoder.encode(SettingText(form.LineEnd)));
    // Closing flushes the text to disk before the settings are read by file name.
    file.close();
    TLocalSetting setting(fileName);
    // Shows that the reader understood this form of file, so a password missing from the
    // description was removed and not just never read.
    ASSERT_EQ(setting.ReadString(QStringLiteral("Database"), QStringLiteral("Password"), {}),
              QStringLiteral("db-secret"))
        << form.Name;
    EXPECT_EQ(setting.TextWithoutPasswords(), Described) << form.Name;

    TDeviceInfo device;
    device.SetDeviceID(QStringLiteral("PC-%1").arg(id));
    // The text is already free of passwords here. The stored row must equal it with the added
    // section, so handling it once more changes nothing.
    device.SetLocalSettingText(setting.TextWithoutPasswords() +
                               QStringLiteral("[ApplicationFiles]\r\npelok=1.0.0,1 [KB]\r\n"));
    FDb->SaveDeviceInformation(device);
    const QString stored =
        Str(QStringLiteral("SELECT localSetting FROM device WHERE deviceID='PC-%1'").arg(id));
    ExpectNoPassword(stored, form.Name);
    EXPECT_EQ(stored, Described + QStringLiteral("[ApplicationFiles]\r\npelok=1.0.0,1 [KB]\r\n"))
        << form.Name;
  }
}

// A description handed over as raw text is redacted by the same reading of its lines.
TEST_F(DeviceStorageTest, ARawSettingsTextIsRedactedWhateverItsLineEnds) {
  int id = 0;
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    EXPECT_EQ(TLocalSetting::TextWithoutPasswords(SettingText(lineEnd)), Described);
    TDeviceInfo device;
    device.SetDeviceID(QStringLiteral("RAW-%1").arg(++id));
    // Unlike in the test above, the passwords are still in the text given to the device, so they
    // have to be removed between this call and the stored row.
    device.SetLocalSettingText(SettingText(lineEnd));
    FDb->SaveDeviceInformation(device);
    ExpectNoPassword(
        Str(QStringLiteral("SELECT localSetting FROM device WHERE deviceID='RAW-%1'").arg(id)),
        lineEnd);
  }
}

TEST_F(DeviceStorageTest, DeviceRowKeepsUserFields) {
  TDeviceInfo device;
  device.SetDeviceID("PC-01");
  device.SetName("受付");
  // 16 GiB in bytes (2 to the power of 34), too large for 32 bits, so both the field and the
  // column must be wider.
  device.SetMemory(17179869184LL);
  FDb->SaveDeviceInformation(device);
  EXPECT_EQ(Int("SELECT memory FROM device"), 17179869184LL);

  TDeviceInfo fresh;
  fresh.SetDeviceID("PC-01");
  // The device ID alone selects the row, and the result is the number found: 1 fills the object
  // with the stored name, 0 means the ID is unknown.
  EXPECT_EQ(FDb->LoadDeviceInformation(fresh), 1);
  EXPECT_EQ(fresh.Name(), "受付");
  TDeviceInfo unknown;
  unknown.SetDeviceID("PC-02");
  EXPECT_EQ(FDb->LoadDeviceInformation(unknown), 0);
}

}  // namespace
}  // namespace pelok
