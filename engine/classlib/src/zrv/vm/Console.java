package zrv.vm;

import java.io.OutputStream;

// The byte sink under System.out (fd 1) and System.err (fd 2). Both write
// into the machine's one console buffer; fd only tells the streams apart for
// Java code.
public final class Console extends OutputStream {
    private final int fd;

    public Console(int fd) {
        this.fd = fd;
    }

    public native void write(int b);

    public native void write(byte[] b, int off, int len);
}
