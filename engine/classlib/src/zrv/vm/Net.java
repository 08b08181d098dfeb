package zrv.vm;

import java.io.IOException;

// The network as the connection classes see it: sockets named by handles
// (positive, never reused). No call blocks the machine: a connect, a read
// without data or a write into a full socket puts only the calling thread
// to sleep until the network answers.
public final class Net {
    private Net() {
    }

    // A connected socket's handle; UnknownHostException when the name does
    // not resolve, IOException when no address answers.
    public static native int connect(String host, int port) throws IOException;

    public static native int connect(String host, int port, int timeoutMs) throws IOException;

    // As connect, then a TLS handshake. The server's chain is recorded, not
    // judged: callers check it through peerCertificates and zrv.vm.Tls.
    public static native int connectTls(String host, int port) throws IOException;

    public static native int connectTls(String host, int port, int timeoutMs) throws IOException;

    // The read timeout in milliseconds; 0 waits for ever.
    public static native void setTimeout(int handle, int ms);

    // Bytes read (at least 1, at most 65536), or -1 at the end of the stream.
    public static native int read(int handle, byte[] b, int off, int len) throws IOException;

    // Bytes written, at least 1; callers loop until all are written.
    public static native int write(int handle, byte[] b, int off, int len) throws IOException;

    public static native int available(int handle);

    public static native void close(int handle);

    // The server's certificates (DER, its own first); none for plain TCP.
    public static native byte[][] peerCertificates(int handle) throws IOException;
}
