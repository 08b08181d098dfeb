package java.io;

// Text output that never throws: a failure of the target, or a write after
// close(), only sets the error flag that checkError() reports.
public class PrintWriter extends Writer {
    protected Writer out;
    private final boolean autoFlush;
    private boolean trouble;

    public PrintWriter(Writer out) {
        this(out, false);
    }

    public PrintWriter(Writer out, boolean autoFlush) {
        super(out);
        this.out = out;
        this.autoFlush = autoFlush;
    }

    public PrintWriter(OutputStream out) {
        this(out, false);
    }

    public PrintWriter(OutputStream out, boolean autoFlush) {
        this(new OutputStreamWriter(out), autoFlush);
    }

    private void ensureOpen() throws IOException {
        if (out == null)
            throw new IOException("Stream closed");
    }

    public void flush() {
        try {
            synchronized (lock) {
                ensureOpen();
                out.flush();
            }
        } catch (IOException e) {
            trouble = true;
        }
    }

    public void close() {
        try {
            synchronized (lock) {
                if (out == null)
                    return;
                Writer target = out;
                out = null;
                target.close();
            }
        } catch (IOException e) {
            trouble = true;
        }
    }

    public boolean checkError() {
        if (out != null)
            flush();
        return trouble;
    }

    protected void setError() {
        trouble = true;
    }

    protected void clearError() {
        trouble = false;
    }

    public void write(int c) {
        try {
            synchronized (lock) {
                ensureOpen();
                out.write(c);
            }
        } catch (IOException e) {
            trouble = true;
        }
    }

    public void write(char[] b, int off, int len) {
        try {
            synchronized (lock) {
                ensureOpen();
                out.write(b, off, len);
            }
        } catch (IOException e) {
            trouble = true;
        }
    }

    public void write(char[] b) {
        write(b, 0, b.length);
    }

    public void write(String s, int off, int len) {
        try {
            synchronized (lock) {
                ensureOpen();
                out.write(s, off, len);
            }
        } catch (IOException e) {
            trouble = true;
        }
    }

    public void write(String s) {
        write(s, 0, s.length());
    }

    public void print(String s) {
        write(s == null ? "null" : s);
    }

    public void print(Object o) {
        write(String.valueOf(o));
    }

    public void print(char[] s) {
        write(s);
    }

    public void print(char c) {
        write(c);
    }

    public void print(boolean b) {
        write(b ? "true" : "false");
    }

    public void print(int i) {
        write(String.valueOf(i));
    }

    public void print(long l) {
        write(String.valueOf(l));
    }

    public void print(float f) {
        write(String.valueOf(f));
    }

    public void print(double d) {
        write(String.valueOf(d));
    }

    public void println() {
        synchronized (lock) {
            write('\n');
            if (autoFlush)
                flush();
        }
    }

    public void println(String s) {
        synchronized (lock) {
            print(s);
            println();
        }
    }

    public void println(Object o) {
        String s = String.valueOf(o);
        synchronized (lock) {
            print(s);
            println();
        }
    }

    public void println(char[] s) {
        synchronized (lock) {
            print(s);
            println();
        }
    }

    public void println(char c) {
        synchronized (lock) {
            print(c);
            println();
        }
    }

    public void println(boolean b) {
        synchronized (lock) {
            print(b);
            println();
        }
    }

    public void println(int i) {
        synchronized (lock) {
            print(i);
            println();
        }
    }

    public void println(long l) {
        synchronized (lock) {
            print(l);
            println();
        }
    }

    public void println(float f) {
        synchronized (lock) {
            print(f);
            println();
        }
    }

    public void println(double d) {
        synchronized (lock) {
            print(d);
            println();
        }
    }

    public PrintWriter append(char c) {
        write(c);
        return this;
    }

    public PrintWriter append(CharSequence s) {
        write(String.valueOf(s));
        return this;
    }
}
