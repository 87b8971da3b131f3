#pragma once

#include "Update/UpdateSite.h"

#include <atomic>
#include <mutex>
#include <string>

namespace tavlin::test
{
/** An HTTP server on 127.0.0.1 with one scripted reply, serving one connection at a time on a
    thread of its own, and counting the requests it receives. */
class LocalHttpServer : private juce::Thread
{
public:
    enum class Behaviour
    {
        answer, // status line, headers, body
        truncate, // announces the whole body, sends the first half and hangs up
        neverAnswer, // reads the request and keeps the connection open without a
        // word
        hangUp // closes the connection as soon as the request is read
    };

    struct Reply
    {
        int status = 200;
        std::string body;
        Behaviour behaviour = Behaviour::answer;
        bool declareLength = true; // otherwise the closing connection ends the body
        std::string extraHeaders; // each line ending in "\r\n"
    };

    static Reply reply (int status, std::string body, Behaviour behaviour = Behaviour::answer, bool declareLength = true,
                        std::string extraHeaders = {})
    {
        return { status, std::move (body), behaviour, declareLength, std::move (extraHeaders) };
    }

    LocalHttpServer();
    ~LocalHttpServer() override;

    void setReply (Reply);
    int getPort() const noexcept { return port; }
    int getHits() const noexcept { return hits.load(); }
    std::string getLastRequestLine() const;

    /** The update document on this server, with short time-outs. */
    UpdateSite site (int timeoutMs = 1000, int deadlineMs = 5000) const;

    /** A loopback port nobody listens on. */
    static int unusedPort();

private:
    void run() override;
    void serve (juce::StreamingSocket&);
    bool readRequest (juce::StreamingSocket&);
    void send (juce::StreamingSocket&, const std::string&);

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<int> hits { 0 };
    mutable std::mutex lock;
    Reply scripted;
    std::string lastRequestLine;
};
} // namespace tavlin::test
