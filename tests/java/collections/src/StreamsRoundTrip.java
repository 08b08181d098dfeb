import java.io.*;

// The stream classes where they behave as in Java SE: data streams with
// modified UTF-8, byte-array streams, readers and writers with surrogate
// pairs over one-byte streams, buffered line reading and the print writer.
public class StreamsRoundTrip {
    public static void main(String[] args) throws Exception {
        dataStreams();
        byteArrays();
        readersAndWriters();
        buffered();
        printing();
        failures();
    }

    static void dataStreams() throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        out.writeBoolean(true);
        out.writeByte(-2);
        out.writeShort(-300);
        out.writeChar('\u20ac');
        out.writeInt(0x12345678);
        out.writeLong(-2L);
        out.writeFloat(1.5f);
        out.writeDouble(-0.25);
        out.writeUTF("\u0000\u00e9\ud83d\ude00");
        out.writeUTF("");
        out.writeChars("hi");
        out.write(new byte[] { 9, 8, 7 }, 1, 2);
        out.write(255);
        Show.line("size", new Integer(out.size()));
        byte[] written = bytes.toByteArray();
        Show.line("bytes", Show.hex(written));

        DataInputStream in = new DataInputStream(new ByteArrayInputStream(written));
        Show.line("boolean byte short char", in.readBoolean() + " " + in.readByte() + " " + in.readShort() + " "
                + Integer.toHexString(in.readChar()));
        Show.line("int long", Integer.toHexString(in.readInt()) + " " + in.readLong());
        Show.line("float double", in.readFloat() + " " + in.readDouble());
        Show.line("utf", Show.units(in.readUTF()) + " [" + in.readUTF() + "]");
        Show.line("chars", "" + in.readChar() + in.readChar());
        Show.line("unsigned", in.readUnsignedByte() + " " + in.readUnsignedByte() + " " + in.readUnsignedByte());
        Show.line("at the end", new Integer(in.read()));

        in = new DataInputStream(new ByteArrayInputStream(new byte[] { 0, 2, (byte) 0xC3, (byte) 0xA9, 0, 3, (byte) 0xE2,
                (byte) 0x82, (byte) 0xAC, 0, 2, (byte) 0xC0, (byte) 0x80 }));
        Show.line("readUTF forms", Show.units(in.readUTF()) + " | " + Show.units(in.readUTF()) + " | "
                + Show.units(DataInputStream.readUTF(in)));
        in = new DataInputStream(new ByteArrayInputStream(new byte[] { (byte) 0xFF, (byte) 0xFE, 1, 2, 3, 4, 5, 6, 7 }));
        Show.line("unsigned short", new Integer(in.readUnsignedShort()));
        Show.line("skipBytes", in.skipBytes(2) + " " + in.readByte() + " " + in.skipBytes(10));
        byte[] some = new byte[4];
        in = new DataInputStream(new ByteArrayInputStream(new byte[] { 1, 2, 3, 4, 5 }));
        in.readFully(some, 1, 3);
        Show.line("readFully", Show.hex(some));

        in = new DataInputStream(new ByteArrayInputStream("one\r\ntwo\rthree\n\nlast".getBytes("ISO-8859-1")));
        StringBuffer lines = new StringBuffer();
        for (String line; (line = in.readLine()) != null;)
            lines.append('[').append(line).append(']');
        Show.line("readLine", lines);
        in = new DataInputStream(new ByteArrayInputStream(new byte[] { (byte) 0xE9, 'x', '\n' }));
        Show.line("readLine is Latin-1", Show.units(in.readLine()) + " " + in.readLine());
    }

    static void byteArrays() throws IOException {
        byte[] data = { 10, 20, 30, 40, 50, 60, 70 };
        ByteArrayInputStream in = new ByteArrayInputStream(data, 2, 4);
        Show.line("offset stream", in.read() + " " + in.available() + " " + in.markSupported());
        in.mark(0);
        byte[] two = new byte[2];
        Show.line("read array", in.read(two, 0, 2) + " " + Show.hex(two) + " " + in.read(two, 0, 0));
        Show.line("skip", in.skip(5) + " " + in.skip(-1) + " " + in.read() + " " + in.read(two, 0, 2));
        in.reset();
        Show.line("reset to mark", in.read() + " " + in.available());
        in = new ByteArrayInputStream(data, 5, 10);
        Show.line("length cut at the array", in.available() + " " + in.read() + " " + in.read() + " " + in.read());

        ByteArrayOutputStream out = new ByteArrayOutputStream(2);
        out.write(0x41);
        out.write(new byte[] { 0x42, 0x43, (byte) 0xC3, (byte) 0xA9, 0x44 }, 1, 4);
        Show.line("output", out.size() + " " + Show.hex(out.toByteArray()) + " " + Show.units(out.toString()));
        out.reset();
        out.write(new byte[40]);
        Show.line("after reset", new Integer(out.size()));
    }

    static String readAll(Reader r) throws IOException {
        StringBuffer b = new StringBuffer();
        for (int c; (c = r.read()) != -1;)
            b.append((char) c);
        return b.toString();
    }

    static void readersAndWriters() throws IOException {
        byte[] smile = { (byte) 0xF0, (byte) 0x9F, (byte) 0x98, (byte) 0x80, 'x', (byte) 0xC3, (byte) 0xA9,
                (byte) 0xE2, (byte) 0x82, (byte) 0xAC };
        Show.line("UTF-8 over one-byte reads", Show.units(readAll(new InputStreamReader(new Trickle.Bytes(smile)))));
        InputStreamReader r = new InputStreamReader(new Trickle.Bytes(smile), "UTF-8");
        char[] buf = new char[16];
        StringBuffer got = new StringBuffer();
        for (int n; (n = r.read(buf, 0, buf.length)) != -1;)
            got.append(buf, 0, n);
        Show.line("array reads", Show.units(got.toString()));
        Show.line("Latin-1 reader", Show.units(readAll(new InputStreamReader(new ByteArrayInputStream(smile), "ISO-8859-1"))));

        Trickle.Sink sink = new Trickle.Sink();
        OutputStreamWriter w = new OutputStreamWriter(sink);
        w.write(0xD83D);
        w.write(0xDE00);
        w.write("\u00e9\u20ac\ud83d\ude00A", 0, 5);
        w.write(new char[] { 'q', '\ud83d', '\ude01', 'r' }, 1, 2);
        w.flush();
        Show.line("UTF-8 writer", Show.hex(sink.bytes.toByteArray()));
        w.close();
        Show.line("close closes the stream", new Boolean(sink.closed));
        sink = new Trickle.Sink();
        w = new OutputStreamWriter(sink, "ISO-8859-1");
        w.write("a\u00e9\u00ff");
        w.close();
        Show.line("Latin-1 writer", Show.hex(sink.bytes.toByteArray()));
        ByteArrayOutputStream round = new ByteArrayOutputStream();
        w = new OutputStreamWriter(round, "UTF-8");
        w.write(readAll(new InputStreamReader(new ByteArrayInputStream(smile))));
        w.close();
        Show.line("round trip", Show.hex(round.toByteArray()));
    }

    static void buffered() throws IOException {
        // One character per fill: every carriage return ends a fill and the
        // line feed after it arrives with the next one.
        Trickle.Chars source = new Trickle.Chars("a\r\nb\rc\n\r\n\rd\r");
        BufferedReader r = new BufferedReader(source, 1);
        StringBuffer lines = new StringBuffer();
        for (String line; (line = r.readLine()) != null;)
            lines.append('[').append(line).append(']');
        Show.line("CR LF split across fills", lines);
        r = new BufferedReader(new Trickle.Chars("x\r\ny\rz"), 3);
        Show.line("read skips the LF of a CR", r.readLine() + " " + (char) r.read() + " " + r.readLine() + " " + r.read()
                + " " + r.readLine());
        r = new BufferedReader(new InputStreamReader(new ByteArrayInputStream("first\nsecond line\nend".getBytes())), 4);
        Show.line("small buffer", r.readLine() + "|" + r.readLine() + "|" + r.readLine() + "|" + r.readLine());
        r = new BufferedReader(new InputStreamReader(new ByteArrayInputStream("abcdefgh".getBytes())));
        char[] buf = new char[3];
        Show.line("read and skip", r.read(buf, 0, 3) + new String(buf) + " " + r.skip(2) + " " + (char) r.read() + " "
                + r.skip(10) + " " + r.read());

        StringWriter target = new StringWriter();
        BufferedWriter w = new BufferedWriter(target, 4);
        w.write("ab");
        Show.line("buffered until full", "[" + target + "]");
        w.write('c');
        w.write('d');
        Show.line("written when full", "[" + target + "]");
        w.write(new char[] { '1', '2', '3', '4', '5' }, 0, 5);
        w.newLine();
        w.write("xyz", 1, 2);
        Show.line("long array goes through", "[" + target + "]");
        w.flush();
        Show.line("flush", "[" + target + "]");
        w.write("tail");
        w.close();
        Show.line("close writes the rest", "[" + target + "]");
    }

    static void printing() {
        StringWriter s = new StringWriter();
        PrintWriter p = new PrintWriter(s);
        p.print("text");
        p.print(' ');
        p.print(12);
        p.print(' ');
        p.print(-3L);
        p.print(' ');
        p.print(true);
        p.print(' ');
        p.print(2.5f);
        p.print(' ');
        p.print(0.1);
        p.print(' ');
        p.print((String) null);
        p.print(' ');
        p.print((Object) null);
        p.print(new char[] { '!', '?' });
        p.println();
        p.println(7);
        p.println("line");
        p.append('c').append("seq").append(null);
        p.write("abcdef", 2, 3);
        p.write(new char[] { 'x', 'y' });
        p.flush();
        Show.line("print writer", s.toString().replace('\n', '/'));
        Show.line("no error", new Boolean(p.checkError()));
        p.close();
        p.print("after close");
        Show.line("write after close", s.toString().length() + " " + p.checkError());

        Trickle.Sink sink = new Trickle.Sink();
        PrintWriter auto = new PrintWriter(sink, true);
        auto.print("\u00e9");
        auto.println("!");
        Show.line("stream print writer", Show.hex(sink.bytes.toByteArray()) + " flushed " + (sink.flushes > 0));

        StringWriter sw = new StringWriter(4);
        sw.write("hello", 1, 3);
        sw.write('!');
        sw.write(new char[] { 'a', 'b', 'c' }, 1, 2);
        sw.append("xyz", 1, 2).append(null, 1, 3).append('.').append((CharSequence) null);
        Show.line("string writer", sw + " " + sw.getBuffer().length());

        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        PrintStream ps = new PrintStream(bytes);
        ps.print("a\u00e9");
        ps.print(1);
        ps.println('c');
        ps.println((Object) null);
        ps.write(0x21);
        Show.line("print stream", Show.hex(bytes.toByteArray()) + " " + ps.checkError());
    }

    static void failures() {
        Show.thrown("readInt at the end", new Show() {
            void run() throws IOException {
                new DataInputStream(new ByteArrayInputStream(new byte[3])).readInt();
            }
        });
        Show.thrown("readFully at the end", new Show() {
            void run() throws IOException {
                new DataInputStream(new ByteArrayInputStream(new byte[3])).readFully(new byte[4]);
            }
        });
        Show.thrown("readUTF cut short", new Show() {
            void run() throws IOException {
                new DataInputStream(new ByteArrayInputStream(new byte[] { 0, 5, 'a' })).readUTF();
            }
        });
        Show.kind("read past the array", new Show() {
            void run() throws IOException {
                new ByteArrayInputStream(new byte[4]).read(new byte[2], 1, 2);
            }
        });
        Show.kind("write past the array", new Show() {
            void run() {
                new ByteArrayOutputStream().write(new byte[2], -1, 1);
            }
        });
        Show.thrown("ByteArrayOutputStream(-1)", new Show() {
            void run() {
                new ByteArrayOutputStream(-1);
            }
        });
        Show.thrown("InputStream reset", new Show() {
            void run() throws IOException {
                new Trickle.Bytes(new byte[0]).reset();
            }
        });
        Show.thrown("Reader mark", new Show() {
            void run() throws IOException {
                new Trickle.Chars("").mark(1);
            }
        });
        Show.thrown("Reader reset", new Show() {
            void run() throws IOException {
                new Trickle.Chars("").reset();
            }
        });
        Show.thrown("Reader skip(-1)", new Show() {
            void run() throws IOException {
                new Trickle.Chars("").skip(-1);
            }
        });
        Show.thrown("BufferedReader size 0", new Show() {
            void run() {
                new BufferedReader(new Trickle.Chars(""), 0);
            }
        });
        Show.thrown("BufferedWriter size -1", new Show() {
            void run() {
                new BufferedWriter(new StringWriter(), -1);
            }
        });
        Show.thrown("BufferedReader skip(-1)", new Show() {
            void run() throws IOException {
                new BufferedReader(new Trickle.Chars("")).skip(-1);
            }
        });
        Show.thrown("closed BufferedReader", new Show() {
            void run() throws IOException {
                BufferedReader r = new BufferedReader(new Trickle.Chars("abc"));
                r.close();
                r.close();
                r.readLine();
            }
        });
        Show.thrown("closed BufferedWriter", new Show() {
            void run() throws IOException {
                BufferedWriter w = new BufferedWriter(new StringWriter());
                w.close();
                w.write('x');
            }
        });
        Show.thrown("closed InputStreamReader", new Show() {
            void run() throws IOException {
                InputStreamReader r = new InputStreamReader(new ByteArrayInputStream(new byte[2]));
                r.close();
                r.read();
            }
        });
        Show.thrown("closed OutputStreamWriter", new Show() {
            void run() throws IOException {
                OutputStreamWriter w = new OutputStreamWriter(new ByteArrayOutputStream());
                w.close();
                w.close();
                w.write('x');
            }
        });
        Show.thrown("StringWriter(-1)", new Show() {
            void run() {
                new StringWriter(-1);
            }
        });
        Show.kind("null charset name", new Show() {
            void run() throws IOException {
                new InputStreamReader(new ByteArrayInputStream(new byte[0]), (String) null);
            }
        });
        Show.kind("null stream", new Show() {
            void run() {
                new OutputStreamWriter(null);
            }
        });
        Show.kind("PrintStream(null)", new Show() {
            void run() {
                new PrintStream((OutputStream) null);
            }
        });
    }
}
