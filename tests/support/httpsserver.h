#pragma once
// The web peer of the tests: tests/support/httpsserver.py under /usr/bin/python3, an HTTPS
// server with a certificate made for it at start (a test CA, the server's certificate for
// 127.0.0.1 and localhost) and a plain HTTP one beside it, both serving the files the test
// puts in place and recording the target of every request. A second, unrelated CA stands
// for a peer the client must not trust.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pelok::test {

// A test CA (ca.pem, ca.key), the certificate it signed for the loopback server (server.pem,
// server.key: 127.0.0.1 and localhost) and a second, unrelated CA (other.pem), made with
// openssl in AFolder. Empty when made; what failed otherwise.
QString MakeTestCertificates(const QString& AFolder);

class THttpsTestServer {
 public:
  THttpsTestServer();
  ~THttpsTestServer();
  THttpsTestServer(const THttpsTestServer&) = delete;
  THttpsTestServer& operator=(const THttpsTestServer&) = delete;

  // Empty when the server runs; why it does not otherwise.
  const QString& Error() const { return FError; }
  // "127.0.0.1:port" of the HTTPS server; the port of the plain one.
  QString Host() const;
  int Port() const { return FPort; }
  int PlainPort() const { return FPlainPort; }
  QString Url(const QString& APath) const;  // "https://127.0.0.1:port" + APath
  QString PlainUrl(const QString& APath) const;
  QString CAFile() const;
  QString ForeignCAFile() const;

  // The answer to APath ("/updatecheck.php"): the body, a status code and, when given, a
  // redirect target (status 302 then).
  void SetFile(const QString& APath, const QByteArray& ABody, int AStatus = 200,
               const QString& ALocation = QString());
  // Header lines ("Name: value") the answer to APath carries from now on (set after SetFile).
  void SetHeaders(const QString& APath, const QStringList& AHeaders);
  // The target ("/path?query") of every request so far, in order.
  QStringList Requests() const;

 private:
  QTemporaryDir FDir;
  QProcess FProcess;
  QString FError;
  int FPort = 0;
  int FPlainPort = 0;
};

// A fixture base (TBase: testing::Test or a fixture of its own) whose tests share one
// server, started before the suite's first test (the certificates take a while) and ended
// after its last.
template <class TBase>
class TSharedHttpsServer : public TBase {
 public:
  static void SetUpTestSuite() {
    TBase::SetUpTestSuite();
    FSharedServer = new THttpsTestServer();
  }
  static void TearDownTestSuite() {
    delete FSharedServer;
    FSharedServer = nullptr;
    TBase::TearDownTestSuite();
  }

 protected:
  static THttpsTestServer& Server() { return *FSharedServer; }

 private:
  static inline THttpsTestServer* FSharedServer = nullptr;
};

}  // namespace pelok::test
