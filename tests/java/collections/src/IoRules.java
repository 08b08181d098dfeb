import java.io.*;
import java.nio.*;
import java.nio.charset.Charset;

// Where the library's streams, buffers and files differ from Java SE on
// purpose: messages, the readers' and writers' own charset lists and
// decoding, the early return of a reader over a slow stream, the path-only
// File and the buffer rules of this library.
public class IoRules {
    public static void main(String[] args) throws Exception {
        streams();
        text();
        files();
        buffers();
    }

    static DataInputStream data(int[] bytes) {
        byte[] b = new byte[bytes.length];
        for (int i = 0; i < b.length; i++)
            b[i] = (byte) bytes[i];
        return new DataInputStream(new ByteArrayInputStream(b));
    }

    static void streams() throws IOException {
        int[][] malformed = { { 0, 1, 0xC3 }, { 0, 2, 0xC3, 0x41 }, { 0, 2, 0xE2, 0x82 }, { 0, 3, 0xE2, 0x82, 0x41 },
                { 0, 1, 0x80 }, { 0, 4, 0xF0, 0x9F, 0x98, 0x80 } };
        for (int i = 0; i < malformed.length; i++) {
            final DataInputStream in = data(malformed[i]);
            Show.thrown("malformed readUTF " + i, new Show() {
                void run() throws IOException {
                    in.readUTF();
                }
            });
        }
        Show.thrown("writeUTF of 65536 bytes", new Show() {
            void run() throws IOException {
                char[] many = new char[21846];
                java.util.Arrays.fill(many, '\u0800');
                new DataOutputStream(new ByteArrayOutputStream()).writeUTF(new String(many));
            }
        });
        ByteArrayOutputStream fits = new ByteArrayOutputStream();
        char[] most = new char[21845];
        java.util.Arrays.fill(most, '\u0800');
        new DataOutputStream(fits).writeUTF(new String(most));
        Show.line("writeUTF of 65535 bytes", new Integer(fits.size()));

        Trickle.Sink sink = new Trickle.Sink();
        DataOutputStream out = new DataOutputStream(sink);
        out.writeInt(1);
        out.close();
        Show.line("DataOutputStream closes without flushing", sink.flushes + " " + sink.closed);

        // Without marks the line feed after a carriage return stays behind.
        DataInputStream noMarks = new DataInputStream(new Trickle.Bytes("a\r\nb".getBytes()));
        Show.line("readLine without marks", noMarks.readLine() + "|" + noMarks.readLine() + "|" + noMarks.readLine() + "|"
                + noMarks.readLine());
    }

    static String read(Reader r) throws IOException {
        StringBuffer b = new StringBuffer();
        for (int c; (c = r.read()) != -1;)
            b.append((char) c);
        return Show.units(b.toString());
    }

    static byte[] bytes(int[] values) {
        byte[] b = new byte[values.length];
        for (int i = 0; i < b.length; i++)
            b[i] = (byte) values[i];
        return b;
    }

    static void text() throws IOException {
        byte[] smile = bytes(new int[] { 0xF0, 0x9F, 0x98, 0x80, 0x41, 0xE9 });
        Show.line("windows-1252 reads UTF-8", read(new InputStreamReader(new ByteArrayInputStream(smile), "windows-1252")));
        Show.line("ASCII reads Latin-1", read(new InputStreamReader(new ByteArrayInputStream(smile), "ascii")));
        Show.line("Latin-1 charset", read(new InputStreamReader(new ByteArrayInputStream(smile), Charset.forName("latin1"))));
        int[][] bad = { { 0xC3, 0x41 }, { 0xE2, 0x82 }, { 0xFF, 0x41 }, { 0x80 }, { 0xF4, 0x90, 0x80, 0x80 }, { 0xC0, 0x80 },
                { 0xED, 0xA0, 0x80 } };
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < bad.length; i++)
            b.append('[').append(read(new InputStreamReader(new ByteArrayInputStream(bytes(bad[i]))))).append(']');
        Show.line("malformed UTF-8", b);

        // Over a stream with nothing available, a read returns after the
        // first character, or after the pair of a supplementary one.
        InputStreamReader slow = new InputStreamReader(new Trickle.Bytes(bytes(new int[] { 0x61, 0xF0, 0x9F, 0x98, 0x80,
                0x62 })));
        char[] buf = new char[8];
        StringBuffer counts = new StringBuffer();
        for (int n; (n = slow.read(buf, 0, buf.length)) != -1;)
            counts.append(n).append(' ');
        Show.line("reads over a slow stream", counts.toString().trim());
        Show.line("ready", slow.ready() + " " + new InputStreamReader(new ByteArrayInputStream(new byte[1])).ready());

        String[] names = { "US-ASCII", "ASCII", "ISO8859_1", "iso8859-1", "Latin1", "UTF-16", "Cp1252", "nonsense" };
        StringBuffer encoded = new StringBuffer();
        for (int i = 0; i < names.length; i++) {
            ByteArrayOutputStream o = new ByteArrayOutputStream();
            OutputStreamWriter w = new OutputStreamWriter(o, names[i]);
            w.write("\u00e9\u20ac");
            w.close();
            encoded.append(names[i]).append('=').append(Show.hex(o.toByteArray())).append(' ');
        }
        Show.line("writer charset names", encoded.toString().trim());
        ByteArrayOutputStream o = new ByteArrayOutputStream();
        OutputStreamWriter w = new OutputStreamWriter(o, Charset.forName("ASCII"));
        w.write("\u00e9\u20ac");
        w.close();
        Show.line("US-ASCII charset writes Latin-1", Show.hex(o.toByteArray()));
        o = new ByteArrayOutputStream();
        w = new OutputStreamWriter(o);
        w.write("a\ud83d");
        w.write("b\ude00c\ud83d");
        w.close();
        Show.line("lone surrogates", Show.hex(o.toByteArray()));
    }

    static void files() {
        String[][] paths = { { "/" }, { "/x" }, { "a/b/c.txt" }, { "name" }, { "a", "b" }, { "a/", "b" }, { "", "b" },
                { null, "b" } };
        for (int i = 0; i < paths.length; i++) {
            File f = paths[i].length == 1 ? new File(paths[i][0]) : new File(paths[i][0], paths[i][1]);
            Show.line("file " + i, f.getPath() + " | " + f.getName() + " | " + f.getParent() + " | " + f.isAbsolute() + " | "
                    + f.getAbsolutePath() + " | " + f.getParentFile());
        }
        File f = new File(new File("dir"), "f");
        Show.line("queries", f + " " + f.exists() + " " + f.isFile() + " " + f.isDirectory() + " " + f.canRead() + " "
                + f.canWrite() + " " + f.isHidden() + " " + f.length() + " " + f.lastModified() + " " + f.delete() + " "
                + f.mkdir() + " " + f.mkdirs() + " " + f.renameTo(new File("g")) + " " + f.setLastModified(5) + " "
                + f.setReadOnly() + " " + f.list() + " " + f.listFiles());
        Show.line("compare", f.equals(new File("dir/f")) + " " + f.compareTo(new File("dir/g")) + " "
                + (f.hashCode() == ("dir/f".hashCode() ^ 1234321)) + " " + File.separator + File.separatorChar
                + File.pathSeparator + File.pathSeparatorChar);
        Show.thrown("createNewFile", new Show() {
            void run() throws IOException {
                new File("x").createNewFile();
            }
        });
        Show.thrown("FileInputStream", new Show() {
            void run() throws IOException {
                new FileInputStream("/data/level.bin");
            }
        });
        Show.thrown("FileOutputStream", new Show() {
            void run() throws IOException {
                new FileOutputStream(new File("out.txt"), true);
            }
        });
        Show.thrown("FileWriter", new Show() {
            void run() throws IOException {
                new FileWriter("w.txt");
            }
        });
        Show.thrown("null child", new Show() {
            void run() {
                new File("a", null);
            }
        });
        Show.thrown("FileInputStream(null File)", new Show() {
            void run() throws IOException {
                new FileInputStream((File) null);
            }
        });
    }

    static void buffers() {
        final ByteBuffer b = ByteBuffer.allocate(8);
        Show.thrown("getInt(5)", new Show() {
            void run() {
                b.getInt(5);
            }
        });
        Show.thrown("get(8)", new Show() {
            void run() {
                b.get(8);
            }
        });
        Show.thrown("putShort(-1)", new Show() {
            void run() {
                b.putShort(-1, (short) 0);
            }
        });
        Show.thrown("view get(4)", new Show() {
            void run() {
                b.asShortBuffer().get(4);
            }
        });
        Show.thrown("position(9)", new Show() {
            void run() {
                b.position(9);
            }
        });
        Show.thrown("limit(-1)", new Show() {
            void run() {
                b.limit(-1);
            }
        });
        Show.thrown("allocate(-1)", new Show() {
            void run() {
                ByteBuffer.allocate(-1);
            }
        });
        Show.thrown("bulk get out of the array", new Show() {
            void run() {
                b.get(new byte[2], 1, 2);
            }
        });
        Show.thrown("wrap out of the array", new Show() {
            void run() {
                ByteBuffer.wrap(new byte[2], 1, 2);
            }
        });
        Show.line("toString", b + " " + ByteBuffer.wrap(new byte[5], 1, 2));
        ByteBuffer ro = b.asReadOnlyBuffer();
        ro.put((byte) 7);
        Show.line("read-only buffer still writes", ro.isReadOnly() + " " + b.get(0));
        ByteBuffer x = ByteBuffer.wrap(new byte[] { 1, 10 });
        ByteBuffer y = ByteBuffer.wrap(new byte[] { 1, -100 });
        Show.line("compareTo gives -1 or 1", x.compareTo(y) + " " + y.compareTo(x));
        Show.line("null order is big-endian", ByteBuffer.allocate(2).order(ByteOrder.LITTLE_ENDIAN).order(null).order());
        Show.line("windows-1252 is not a charset here", Charset.isSupported("windows-1252") + " " + Charset.isSupported(null));
        Show.thrown("forName(windows-1252)", new Show() {
            void run() {
                Charset.forName("windows-1252");
            }
        });
    }
}
