/*
 * Carries bytes to and from the score service over a non-blocking socket, plain or in TLS. Open
 * resolves the host, tries its addresses in turn and, for a secure address, completes the
 * handshake before the connection is handed out. Sending and receiving share one pattern: try the
 * call, and if it would block, wait for the socket with the deadline and the cancel signal, then
 * try again. The connection holds a reference to that signal, which therefore has to outlive it.
 */
#include "clients/online/HttpConnection.h"

#include "clients/online/HostResolver.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr size_t ReceiveBytes = 16 * 1024;

// A write to a connection the peer closed raises SIGPIPE, which would end the game: blocked on
// the network thread, it stays pending there and the write fails with EPIPE instead.
void BlockBrokenPipeSignal() {
    // A signal mask belongs to one thread, hence a flag for each thread. send has MSG_NOSIGNAL for
    // this, but OpenSSL writes to the socket by itself and depends on the mask, so a TLS
    // connection is to be used on the thread that opened it.
    thread_local bool blocked = false;
    if (blocked)
        return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    blocked = true;
}

SSL_CTX* TlsContext() {
    // Made once, at the first secure connection, and shared by the later ones; it is not freed. If
    // it cannot be made, the null stays and StartTls reports it.
    static SSL_CTX* context = [] {
        SSL_CTX* made = SSL_CTX_new(TLS_client_method());
        if (made) {
            SSL_CTX_set_min_proto_version(made, TLS1_2_VERSION);
            SSL_CTX_set_default_verify_paths(made);
            SSL_CTX_set_verify(made, SSL_VERIFY_PEER, nullptr);
            // A peer that closes without TLS's closing message is then reported as
            // SSL_ERROR_ZERO_RETURN, which Receive turns into an ordinary close. Whether the
            // answer was whole is left to its framing.
            SSL_CTX_set_options(made, SSL_OP_IGNORE_UNEXPECTED_EOF);
        }
        return made;
    }();
    return context;
}

std::string TlsErrorText() {
    unsigned long code = ERR_get_error();
    // SSL_get_error also looks at this thread's error queue, so an entry left behind could make a
    // later call look failed.
    ERR_clear_error();
    if (code == 0)
        return "the connection failed";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Gives a connected socket that the caller must close, or -1 with the reason in error and nothing
// left open.
int ConnectedSocket(const ResolvedAddress& address, NetworkDeadline deadline, const CancelSignal& cancel,
                    std::string& error) {
    int socketId = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socketId < 0) {
        error = std::string("no socket: ") + std::strerror(errno);
        return -1;
    }
    int one = 1;
    setsockopt(socketId, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(socketId, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0)
        return socketId;
    if (errno == EINPROGRESS) {
        // POLLOUT comes when the attempt ends, whether it succeeded or not; SO_ERROR then tells
        // which.
        WaitOutcome outcome = WaitFor(socketId, POLLOUT, deadline, cancel);
        int failure = 0;
        socklen_t length = sizeof failure;
        if (outcome != WaitOutcome::Ready)
            error = WaitFailure(outcome, "connecting");
        else if (getsockopt(socketId, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure == 0)
            return socketId;
        else
            error = std::string("cannot connect: ") + std::strerror(failure);
    } else {
        error = std::string("cannot connect: ") + std::strerror(errno);
    }
    close(socketId);
    return -1;
}
} // namespace

std::unique_ptr<HttpConnection> HttpConnection::Open(const ServiceAddress& address, NetworkDeadline deadline,
                                                     const CancelSignal& cancel, std::string& error) {
    BlockBrokenPipeSignal();
    std::vector<ResolvedAddress> addresses = ResolveHost(address.host, address.port, deadline, cancel, error);
    // An address that does not connect gives way to the next, for instance from IPv6 to IPv4. If
    // none connects, error holds the reason of the last one tried.
    for (const ResolvedAddress& resolved : addresses) {
        int socketId = ConnectedSocket(resolved, deadline, cancel, error);
        if (socketId < 0)
            continue;
        // From here the connection owns the socket, so a failed handshake closes it on return.
        std::unique_ptr<HttpConnection> connection(new HttpConnection(socketId, cancel));
        if (!address.secure || connection->StartTls(address, deadline, error))
            return connection;
        return nullptr; // a refused certificate is the same on the host's other addresses
    }
    return nullptr;
}

HttpConnection::~HttpConnection() {
    // SSL_set_fd does not hand over the socket, so it is closed here, after the TLS state that
    // uses it is gone.
    if (tls)
        SSL_free(tls);
    close(socket);
}

bool HttpConnection::StartTls(const ServiceAddress& address, NetworkDeadline deadline, std::string& error) {
    SSL_CTX* context = TlsContext();
    tls = context ? SSL_new(context) : nullptr;
    if (!tls) {
        error = "no TLS: " + TlsErrorText();
        return false;
    }
    SSL_set_fd(tls, socket);
    bool numeric = address.host.find_first_not_of("0123456789.:abcdefABCDEF") == std::string::npos &&
                   address.host.find_first_of(".:") != std::string::npos;
    if (numeric) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), address.host.c_str());
    } else {
        // The name is sent in the handshake, so that a server of several hosts can choose its
        // certificate, and is also set as the name the certificate must match. SSL_VERIFY_PEER
        // alone checks the chain of authorities, not the host.
        SSL_set_tlsext_host_name(tls, address.host.c_str());
        SSL_set1_host(tls, address.host.c_str());
    }
    while (true) {
        int result = SSL_connect(tls);
        if (result == 1)
            return true;
        if (!WaitForTls(result, deadline, "the TLS handshake", error)) {
            // A refused certificate shows up as a general handshake failure, so its own reason
            // replaces that text. After a timeout or a cancel the result is normally still
            // X509_V_OK and the reason from WaitForTls stands.
            long verified = SSL_get_verify_result(tls);
            if (verified != X509_V_OK)
                error = std::string("the service's certificate is refused: ") +
                        X509_verify_cert_error_string(verified);
            return false;
        }
    }
}

// Must directly follow the TLS call that gave result, because SSL_get_error and errno describe the
// latest one. True means the socket is ready and the same call is to be repeated. The direction
// comes from OpenSSL, not from the caller, as a TLS read may have to write first and a write may
// have to read.
bool HttpConnection::WaitForTls(int result, NetworkDeadline deadline, const std::string& what,
                                std::string& error) {
    int reason = SSL_get_error(tls, result);
    short events = reason == SSL_ERROR_WANT_READ ? POLLIN : reason == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
    if (events == 0) {
        error = what +
                " failed: " + (reason == SSL_ERROR_SYSCALL && errno ? std::strerror(errno) : TlsErrorText());
        return false;
    }
    WaitOutcome outcome = WaitFor(socket, events, deadline, cancel);
    if (outcome != WaitOutcome::Ready) {
        error = WaitFailure(outcome, what);
        return false;
    }
    return true;
}

bool HttpConnection::SendAll(std::string_view bytes, NetworkDeadline deadline, std::string& error) {
    while (!bytes.empty()) {
        if (tls) {
            size_t written = 0;
            // After a wait the loop repeats the call with the same bytes, as OpenSSL requires of a
            // write it could not finish; bytes moves on only after a success.
            int result = SSL_write_ex(tls, bytes.data(), bytes.size(), &written);
            if (result == 1)
                bytes.remove_prefix(written);
            else if (!WaitForTls(result, deadline, "sending", error))
                return false;
            continue;
        }
        ssize_t written = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            // The socket may take just a part: of 1000 bytes with 600 sent, the loop goes on with
            // the last 400.
            bytes.remove_prefix(static_cast<size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            WaitOutcome outcome = WaitFor(socket, POLLOUT, deadline, cancel);
            if (outcome != WaitOutcome::Ready) {
                error = WaitFailure(outcome, "sending");
                return false;
            }
        } else {
            error = std::string("sending failed: ") + std::strerror(errno);
            return false;
        }
    }
    return true;
}

std::optional<std::string> HttpConnection::Receive(NetworkDeadline deadline, std::string& error) {
    std::string bytes(ReceiveBytes, '\0');
    while (true) {
        if (tls) {
            size_t read = 0;
            // Read before waiting: OpenSSL may already hold decrypted bytes, for which the socket
            // would not become readable again.
            int result = SSL_read_ex(tls, bytes.data(), bytes.size(), &read);
            if (result == 1) {
                bytes.resize(read);
                return bytes;
            }
            if (SSL_get_error(tls, result) == SSL_ERROR_ZERO_RETURN)
                return std::string();
            if (!WaitForTls(result, deadline, "receiving", error))
                return std::nullopt;
            continue;
        }
        ssize_t read = recv(socket, bytes.data(), bytes.size(), 0);
        // Zero bytes from recv mean that the peer has closed, and resize makes that the empty
        // string callers take for the close.
        if (read >= 0) {
            bytes.resize(static_cast<size_t>(read));
            return bytes;
        }
        if (errno != EAGAIN && errno != EINTR) {
            error = std::string("receiving failed: ") + std::strerror(errno);
            return std::nullopt;
        }
        WaitOutcome outcome = WaitFor(socket, POLLIN, deadline, cancel);
        if (outcome != WaitOutcome::Ready) {
            error = WaitFailure(outcome, "waiting for the answer");
            return std::nullopt;
        }
    }
}

bool HttpConnection::IsIdle() const {
    // Bytes already decrypted are out of the socket's sight, so the poll below would miss them.
    if (tls && SSL_pending(tls) > 0)
        return false;
    pollfd check{socket, POLLIN, 0};
    return poll(&check, 1, 0) == 0; // readable here means closed, or bytes nobody asked for
}
