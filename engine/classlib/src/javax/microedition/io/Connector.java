package javax.microedition.io;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import zrv.vm.FileConn;
import zrv.vm.HttpConn;
import zrv.vm.SmsConn;
import zrv.vm.SocketConn;

// The one door to every connection: the URL's scheme, compared without
// letter case, picks the connection class. Neither the mode nor the
// timeouts flag matters to any connection.
public class Connector {
    public static final int READ = 1;
    public static final int WRITE = 2;
    public static final int READ_WRITE = 3;

    private Connector() {
    }

    public static Connection open(String name) throws IOException {
        return open(name, READ_WRITE, false);
    }

    public static Connection open(String name, int mode) throws IOException {
        return open(name, mode, false);
    }

    public static Connection open(String name, int mode, boolean timeouts) throws IOException {
        if (name == null)
            throw new IllegalArgumentException("null URL");
        int colon = name.indexOf(':');
        if (colon <= 0)
            throw new IllegalArgumentException(name);
        String scheme = name.substring(0, colon).toLowerCase();
        if (scheme.equals("socket"))
            return SocketConn.open(name);
        if (scheme.equals("http"))
            return new HttpConn(name);
        if (scheme.equals("https"))
            return HttpConn.secure(name);
        if (scheme.equals("sms"))
            return new SmsConn(name);
        if (scheme.equals("file"))
            return FileConn.open(name, mode);
        throw new ConnectionNotFoundException(name);
    }

    public static InputStream openInputStream(String name) throws IOException {
        return ((InputConnection) open(name, READ)).openInputStream();
    }

    public static DataInputStream openDataInputStream(String name) throws IOException {
        return ((InputConnection) open(name, READ)).openDataInputStream();
    }

    public static OutputStream openOutputStream(String name) throws IOException {
        return ((OutputConnection) open(name, WRITE)).openOutputStream();
    }

    public static DataOutputStream openDataOutputStream(String name) throws IOException {
        return ((OutputConnection) open(name, WRITE)).openDataOutputStream();
    }
}
