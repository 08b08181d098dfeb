package java.io;

import zrv.vm.Fmt;

// Every print encodes its text as UTF-8 and hands it to the target at once;
// nothing is buffered. Failures of the target are only recorded.
public class PrintStream extends FilterOutputStream {
    private boolean trouble;

    public PrintStream(OutputStream out) {
        super(out);
        if (out == null)
            throw new NullPointerException();
    }

    public void flush() {
        try {
            out.flush();
        } catch (IOException e) {
            trouble = true;
        }
    }

    public void close() {
        try {
            out.close();
        } catch (IOException e) {
            trouble = true;
        }
    }

    public boolean checkError() {
        return trouble;
    }

    protected void setError() {
        trouble = true;
    }

    public void write(int b) {
        try {
            out.write(b);
        } catch (IOException e) {
            trouble = true;
        }
    }

    public void write(byte[] b, int off, int len) {
        try {
            out.write(b, off, len);
        } catch (IOException e) {
            trouble = true;
        }
    }

    private void printText(String text) {
        byte[] bytes = text.getBytes();
        write(bytes, 0, bytes.length);
    }

    public void print(boolean b) {
        printText(String.valueOf(b));
    }

    public void print(char c) {
        printText(String.valueOf(c));
    }

    public void print(int i) {
        printText(String.valueOf(i));
    }

    public void print(long l) {
        printText(String.valueOf(l));
    }

    public void print(float f) {
        printText(String.valueOf(f));
    }

    public void print(double d) {
        printText(String.valueOf(d));
    }

    public void print(char[] s) {
        printText(new String(s));
    }

    public void print(String s) {
        printText(s == null ? "null" : s);
    }

    public void print(Object object) {
        printText(String.valueOf(object));
    }

    public void println() {
        write(10);
    }

    public void println(boolean b) {
        print(b);
        println();
    }

    public void println(char c) {
        print(c);
        println();
    }

    public void println(int i) {
        print(i);
        println();
    }

    public void println(long l) {
        print(l);
        println();
    }

    public void println(float f) {
        print(f);
        println();
    }

    public void println(double d) {
        print(d);
        println();
    }

    public void println(char[] s) {
        print(s);
        println();
    }

    public void println(String s) {
        print(s);
        println();
    }

    public void println(Object object) {
        print(object);
        println();
    }

    public PrintStream printf(String format, Object... args) {
        return format(format, args);
    }

    public PrintStream format(String format, Object... args) {
        printText(Fmt.format(format, args));
        return this;
    }
}
