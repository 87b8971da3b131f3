#include "LocalHttpServer.h"

#include <cerrno>
#include <sys/socket.h>

namespace tavlin::test
{
namespace
{
// Codes not listed still get a reason phrase, "Status", so the status line stays well formed.
std::string reasonFor (int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}
} // namespace

LocalHttpServer::LocalHttpServer()
    : juce::Thread ("Local HTTP server")
{
    // Port 0 lets the system choose a free port; getBoundPort reads it back.
    listener.createListener (0, "127.0.0.1");
    port = listener.getBoundPort();
    startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    // Every wait in the thread lasts at most 20 ms, so the exit request is seen well within the 5
    // s allowed.
    signalThreadShouldExit();
    stopThread (5000);
    listener.close();
}

void LocalHttpServer::setReply (Reply r)
{
    const std::lock_guard<std::mutex> guard (lock);
    scripted = std::move (r);
}

std::string LocalHttpServer::getLastRequestLine() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return lastRequestLine;
}

UpdateSite LocalHttpServer::site (int timeoutMs, int deadlineMs) const
{
    UpdateSite s { juce::URL ("http://127.0.0.1:" + juce::String (port) + "/updates.xml") };
    s.timeoutMs = timeoutMs;
    s.deadlineMs = deadlineMs;
    return s;
}

// The port is closed again before returning, so it was free when checked, but nothing holds it
// afterwards.
int LocalHttpServer::unusedPort()
{
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    const auto free = probe.getBoundPort();
    probe.close();
    return free;
}

void LocalHttpServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, 20) != 1)
            continue;

        // The unique_ptr closes the client socket once serve returns.
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

        if (client != nullptr)
            serve (*client);
    }
}

bool LocalHttpServer::readRequest (juce::StreamingSocket& client)
{
    std::string request;
    char buffer[1024];

    // Only the headers are read; a request body is never consumed.
    while (request.find ("\r\n\r\n") == std::string::npos)
    {
        if (threadShouldExit())
            return false;

        if (client.waitUntilReady (true, 20) != 1)
            continue;

        const auto got = client.read (buffer, (int) sizeof (buffer), false);
        // Zero or negative means the client closed the connection or failed; the request is
        // dropped and not counted.
        if (got <= 0)
            return false;

        request.append (buffer, (size_t) got);
    }

    const std::lock_guard<std::mutex> guard (lock);
    // The request line is the text before the first CRLF, such as "GET /updates.xml HTTP/1.1".
    lastRequestLine = request.substr (0, request.find ("\r\n"));
    return true;
}

void LocalHttpServer::send (juce::StreamingSocket& client, const std::string& bytes)
{
    // The client may hang up first (a refused body); that must not raise SIGPIPE here.
    size_t sent = 0;

    while (sent < bytes.size() && ! threadShouldExit())
    {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE.
        const auto n = ::send (client.getRawSocketHandle(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

        // Partial writes advance the offset and the loop sends the rest.
        if (n > 0)
            sent += (size_t) n;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            client.waitUntilReady (false, 20); // the client reads slower than we write
        else
            return;
    }
}

void LocalHttpServer::serve (juce::StreamingSocket& client)
{
    if (! readRequest (client))
        return;

    hits.fetch_add (1);

    Reply r;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // A copy is taken so that a setReply during the answer does not change it halfway.
        r = scripted;
    }

    if (r.behaviour == Behaviour::hangUp)
        return;

    if (r.behaviour == Behaviour::neverAnswer)
    {
        char buffer[256];
        // Holds the connection silently until the client closes it or the server is stopped.
        while (! threadShouldExit())
            if (client.waitUntilReady (true, 20) == 1 && client.read (buffer, (int) sizeof (buffer), false) <= 0)
                return;
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string (r.status) + " " + reasonFor (r.status) + "\r\n"
                       + "Content-Type: text/xml\r\nConnection: close\r\n" + r.extraHeaders;
    // Without Content-Length, the client can only find the end of the body when the connection
    // closes.
    if (r.declareLength)
        head += "Content-Length: " + std::to_string (r.body.size()) + "\r\n";
    head += "\r\n";

    send (client, head);
    // Truncate keeps the full Content-Length but sends half the body: for an 11-byte body, 5 bytes
    // are sent.
    send (client, r.behaviour == Behaviour::truncate ? r.body.substr (0, r.body.size() / 2) : r.body);
}
} // namespace tavlin::test
