package javax.net;

import zrv.vm.TlsSocketFactory;

// Factories here create no sockets of their own: they carry the trust
// decision of an SSLContext to the connections that use them.
public abstract class SocketFactory {
    protected SocketFactory() {
    }

    public static SocketFactory getDefault() {
        return new TlsSocketFactory(null);
    }
}
