/*
 * Sits as a proxy between a database client and its server and disturbs the link at a statement
 * the test chooses. One thread runs Loop, which polls the sockets: Accept pairs each client with a
 * server connection of its own, FromClient splits the client's bytes into protocol packets and
 * decides on each, and FromServer passes answers back, drops them or holds them for a while. When
 * either handler returns false, both sockets of the session are closed. The test arms cuts and
 * reads results from its own thread, sharing that state under FMutex.
 */
#include "tests/support/linkcutter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pelok::test {

namespace {

// The commands of the client/server protocol that run a statement.
const char QueryCommand = 0x03;
const char ExecuteCommand = 0x17;
// A bound statement's text travels only in its preparation.
const char PrepareCommand = 0x16;
// ER_NET_PACKET_TOO_LARGE: the server closes the session after it.
const int PacketTooLarge = 1153;

bool WriteAll(int ASocket, const char* AData, qsizetype ASize) {
  while (ASize > 0) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // peer into an error; without it SIGPIPE could end the test process.
    const ssize_t written = ::send(ASocket, AData, static_cast<size_t>(ASize), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    AData += written;
    ASize -= written;
  }
  return true;
}

int ConnectTo(int APort) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(APort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

}  // namespace

TLinkCutter::TLinkCutter(int AServerPort) : FServerPort(AServerPort) {
  FListen = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // On failure the thread is never started, which is why the destructor asks whether it is
  // joinable.
  if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(FListen, 16) != 0 ||
      ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe(FWake) != 0)
    return;
  FPort = ntohs(address.sin_port);
  FThread = std::thread([this] { Loop(); });
}

TLinkCutter::~TLinkCutter() {
  FStop = true;
  // The loop may be in a poll without time limit, where FStop alone would go unnoticed; a byte in
  // the pipe wakes it.
  if (FWake[1] >= 0 && ::write(FWake[1], "x", 1) < 0) {
  }
  // The loop uses the sessions without a lock, so they are closed only once its thread has ended.
  if (FThread.joinable()) FThread.join();
  for (TSession& session : FSessions) Close(session);
  for (int socket : {FListen, FWake[0], FWake[1]})
    if (socket >= 0) ::close(socket);
}

// Counts from 1, starting with the next statement, and forgets earlier results. CutAt(2,
// cpStatement) lets one statement through, then closes the link on the second before the server
// sees it. ACode matters only for cpRefuse.
void TLinkCutter::CutAt(int AIndex, TCutPoint APoint, int ACode) {
  std::lock_guard<std::mutex> guard(FMutex);
  FArmedIndex = AIndex;
  FArmedPoint = APoint;
  FArmedCode = ACode;
  FCounted = 0;
  FCut = false;
  FCutStatement.clear();
  FStatements.clear();
}

void TLinkCutter::Disarm() {
  std::lock_guard<std::mutex> guard(FMutex);
  // Index 0 stops both counting and recording; what was recorded stays readable.
  FArmedIndex = 0;
}

bool TLinkCutter::Cut() {
  std::lock_guard<std::mutex> guard(FMutex);
  return FCut;
}

QString TLinkCutter::CutStatement() {
  std::lock_guard<std::mutex> guard(FMutex);
  return FCutStatement;
}

QStringList TLinkCutter::Statements() {
  std::lock_guard<std::mutex> guard(FMutex);
  return FStatements;
}

void TLinkCutter::DelayAnswers(const QByteArray& AMarker, int AMilliseconds) {
  std::lock_guard<std::mutex> guard(FMutex);
  FDelayMarker = AMarker;
  FDelayMs = AMilliseconds;
}

int TLinkCutter::DelayedStatements() {
  std::lock_guard<std::mutex> guard(FMutex);
  return FDelayedStatements;
}

// Sends the held answers that are due and returns the milliseconds until the next one, as the time
// limit for poll: with 30 ms left in one session and 12 in another it returns 12, with nothing
// held -1, which means no limit.
int TLinkCutter::PassHeld() {
  const auto now = std::chrono::steady_clock::now();
  int next = -1;
  for (TSession& session : FSessions) {
    while (!session.Held.empty() && session.Held.front().first <= now) {
      const QByteArray bytes = session.Held.front().second;
      session.Held.pop_front();
      if (!WriteAll(session.Client, bytes.constData(), bytes.size())) {
        session.Held.clear();
        Close(session);
      }
    }
    if (!session.Held.empty()) {
      // Rounded up, because rounding down would wake poll just before the answer is due and make
      // it spin with a limit of 0.
      const auto wait =
          std::chrono::ceil<std::chrono::milliseconds>(session.Held.front().first - now);
      next = next < 0 ? static_cast<int>(wait.count())
                      : std::min(next, static_cast<int>(wait.count()));
    }
  }
  return next;
}

void TLinkCutter::Close(TSession& ASession) {
  for (int* socket : {&ASession.Client, &ASession.Server})
    if (*socket >= 0) {
      ::close(*socket);
      *socket = -1;
    }
}

void TLinkCutter::Accept() {
  TSession session;
  session.Client = ::accept(FListen, nullptr, nullptr);
  if (session.Client < 0) return;
  // A silent route: the client's link is taken and nothing reaches the server.
  if (FSilent) {
    FSessions.push_back(session);
    return;
  }
  session.Server = ConnectTo(FServerPort);
  if (session.Server < 0) {
    Close(session);
    return;
  }
  FSessions.push_back(session);
}

bool TLinkCutter::FromClient(TSession& ASession) {
  char buffer[65536];
  const ssize_t read = ::recv(ASession.Client, buffer, sizeof buffer, 0);
  if (read <= 0 && FSilent) {
    // A silent route closes nothing: a client that gave up leaves the server's side open.
    ::close(ASession.Client);
    ASession.Client = -1;
    return true;
  }
  if (read <= 0) return false;
  // What the client sends is read and thrown away, so from its side the link looks alive but never
  // answers.
  if (FSilent) return true;
  ASession.Pending.append(buffer, read);
  // Whole packets only: a statement is let through or cut as one.
  while (ASession.Pending.size() >= 4) {
    const auto* head = reinterpret_cast<const unsigned char*>(ASession.Pending.constData());
    // A packet starts with its length in three bytes, lowest first, and a sequence number: 05 00
    // 00 00 announces five bytes of content, nine in all with the head.
    const qsizetype length = head[0] | (head[1] << 8) | (head[2] << 16);
    // The rest of the packet is still on its way; the part stays in Pending until the next call.
    if (ASession.Pending.size() < 4 + length) break;
    const QByteArray packet = ASession.Pending.left(4 + length);
    ASession.Pending.remove(0, 4 + length);
    // A command opens a new exchange (sequence 0); the handshake's packets never do.
    const bool statement =
        head[3] == 0 && length > 0 && (packet[4] == QueryCommand || packet[4] == ExecuteCommand);
    // The server ended the session after its refusal: the close shows now.
    if (head[3] == 0 && ASession.CutOnStatement) return false;
    const bool prepare = head[3] == 0 && length > 0 && packet[4] == PrepareCommand;
    if (prepare || statement) {
      std::lock_guard<std::mutex> guard(FMutex);
      // An execute packet carries parameter values rather than the statement, so the marker is
      // looked for in queries and preparations only.
      if (!FDelayMarker.isEmpty() && packet[4] != ExecuteCommand && packet.contains(FDelayMarker)) {
        // Nothing in the loop takes this back: later answers of the session are held too, whatever
        // statement they belong to.
        ASession.Delayed = true;
        ++FDelayedStatements;
      }
    }
    if (statement) {
      std::lock_guard<std::mutex> guard(FMutex);
      // The text starts after the four bytes of the head and the command byte. An execute packet
      // has no SQL text, so a marker is recorded for it.
      const QString text =
          packet[4] == QueryCommand ? QString::fromUtf8(packet.mid(5)) : QStringLiteral("<bound>");
      if (FArmedIndex > 0) FStatements << text;
      if (FArmedIndex > 0 && ++FCounted == FArmedIndex) {
        // Disarming at the hit makes the cut happen once and ends the recording, so the cut
        // statement is the last in the list.
        FArmedIndex = 0;
        FCut = true;
        FCutStatement = text;
        if (FArmedPoint == cpStatement) return false;
        if (FArmedPoint == cpSilence) {
          // Applies to the whole proxy: other sessions fall silent as well, and new clients are
          // accepted without a server connection.
          FSilent = true;
          return true;
        }
        if (FArmedPoint == cpRefuse) {
          // The error, state HY000, as the answer of the exchange.
          QByteArray payload("\xff");
          // The error code goes lowest byte first: 1153 is 0x0481 and is sent as 81 04.
          payload += static_cast<char>(FArmedCode & 0xff);
          payload += static_cast<char>(FArmedCode >> 8);
          payload += "#HY000refused by the test";
          QByteArray answer(4, '\0');
          // One length byte is enough: the payload is 28 bytes, three for marker and code and 25
          // for state and text.
          answer[0] = static_cast<char>(payload.size());
          // The answer continues the sequence the command opened with 0; the client expects 1
          // here.
          answer[3] = 1;
          answer += payload;
          if (!WriteAll(ASession.Client, answer.constData(), answer.size())) return false;
          ASession.CutOnStatement = FArmedCode == PacketTooLarge;
          // The refused statement is not forwarded, so the server never runs it.
          continue;
        }
        // Unlike the other cuts, this one still forwards the statement: the server gets it, and
        // FromServer closes the link when the answer comes.
        ASession.CutOnAnswer = true;
      }
    }
    if (!WriteAll(ASession.Server, packet.constData(), packet.size())) return false;
  }
  return true;
}

bool TLinkCutter::FromServer(TSession& ASession) {
  char buffer[65536];
  const ssize_t read = ::recv(ASession.Server, buffer, sizeof buffer, 0);
  if (FSilent) {
    if (read <= 0) {
      ::close(ASession.Server);
      ASession.Server = -1;
    }
    return true;
  }
  // The server ran the statement and answers: the answer is lost with the link.
  if (read <= 0 || ASession.CutOnAnswer) return false;
  if (ASession.Delayed) {
    std::lock_guard<std::mutex> guard(FMutex);
    ASession.Held.emplace_back(
        std::chrono::steady_clock::now() + std::chrono::milliseconds(FDelayMs),
        QByteArray(buffer, read));
    // PassHeld sends the bytes once their time has come; waiting here would stall the other
    // sessions.
    return true;
  }
  return WriteAll(ASession.Client, buffer, read);
}

void TLinkCutter::Loop() {
  while (!FStop) {
    // Entries 0 and 1 are the wake pipe and the listening socket, then two follow per session:
    // session 1 has entries 4 and 5. A side already closed is -1, which poll ignores.
    std::vector<pollfd> polled{{FWake[0], POLLIN, 0}, {FListen, POLLIN, 0}};
    for (const TSession& session : FSessions) {
      polled.push_back({session.Client, POLLIN, 0});
      polled.push_back({session.Server, POLLIN, 0});
    }
    if (::poll(polled.data(), polled.size(), PassHeld()) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (polled[0].revents) return;
    for (size_t i = 0; i < FSessions.size(); ++i) {
      TSession& session = FSessions[i];
      const pollfd& client = polled[2 + 2 * i];
      const pollfd& server = polled[3 + 2 * i];
      bool open = true;
      if (client.revents) open = FromClient(session);
      if (open && server.revents) open = FromServer(session);
      if (!open) Close(session);
    }
    // Done after the pass over the sessions, since removing one earlier would shift the others
    // away from their poll entries.
    std::erase_if(FSessions, [](const TSession& ASession) {
      return ASession.Client < 0 && ASession.Server < 0;
    });
    // Last for the same reason: a session added before the pass would have no poll entry.
    if (polled[1].revents) Accept();
  }
}

}  // namespace pelok::test
