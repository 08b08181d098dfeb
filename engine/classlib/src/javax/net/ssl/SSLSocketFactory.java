package javax.net.ssl;

import javax.net.SocketFactory;

import zrv.vm.TlsSocketFactory;

public abstract class SSLSocketFactory extends SocketFactory {
    public SSLSocketFactory() {
    }

    public static SocketFactory getDefault() {
        return new TlsSocketFactory(null);
    }

    public abstract String[] getDefaultCipherSuites();

    public abstract String[] getSupportedCipherSuites();
}
