import java.nio.*;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;

// Byte buffers in both byte orders, every view type over them, and the
// charset lookup, where they behave as in Java SE.
public class BufferTable {
    static String bytes(ByteBuffer b) {
        return Show.hex(b.array());
    }

    static ByteBuffer counting(int n) {
        byte[] a = new byte[n];
        for (int i = 0; i < n; i++)
            a[i] = (byte) (i + 1);
        return ByteBuffer.wrap(a);
    }

    public static void main(String[] args) {
        endianness();
        views();
        movers();
        charsets();
    }

    static void endianness() {
        ByteBuffer b = ByteBuffer.allocate(8);
        b.putInt(1);
        b.order(ByteOrder.LITTLE_ENDIAN).putInt(1);
        Show.line("putInt big then little", bytes(b));
        ByteOrder[] orders = { ByteOrder.BIG_ENDIAN, ByteOrder.LITTLE_ENDIAN };
        for (int o = 0; o < 2; o++) {
            ByteBuffer w = ByteBuffer.allocate(30).order(orders[o]);
            w.putShort((short) -2).putChar('\u20ac').putInt(0x01020304).putLong(0x1122334455667788L).putFloat(-1.5f)
                    .putDouble(0.1);
            Show.line(w.order() + " relative puts", bytes(w) + " pos " + w.position());
            w.flip();
            Show.line(w.order() + " relative gets", w.getShort() + " " + Integer.toHexString(w.getChar()) + " "
                    + Integer.toHexString(w.getInt()) + " " + Long.toHexString(w.getLong()) + " " + w.getFloat() + " "
                    + w.getDouble() + " left " + w.remaining());
            w.clear();
            w.putShort(1, (short) 0x0A0B).putInt(3, -1).putLong(7, 1L).putChar(15, 'A').putFloat(17, 2f).putDouble(21, -2.0);
            Show.line(w.order() + " absolute puts", bytes(w) + " pos " + w.position());
            Show.line(w.order() + " absolute gets", w.getShort(1) + " " + w.getInt(3) + " " + w.getLong(7) + " "
                    + w.getChar(15) + " " + w.getFloat(17) + " " + w.getDouble(21) + " " + w.get(0) + " " + w.get(29));
        }
        Show.line("native order", ByteOrder.nativeOrder());
    }

    static void views() {
        ByteOrder[] orders = { ByteOrder.BIG_ENDIAN, ByteOrder.LITTLE_ENDIAN };
        for (int o = 0; o < 2; o++) {
            // 18 bytes from position 1: 17 remaining.
            ByteBuffer b = counting(18).order(orders[o]);
            b.position(1);
            ShortBuffer s = b.asShortBuffer();
            CharBuffer c = b.asCharBuffer();
            IntBuffer i = b.asIntBuffer();
            LongBuffer l = b.asLongBuffer();
            FloatBuffer f = b.asFloatBuffer();
            DoubleBuffer d = b.asDoubleBuffer();
            String order = b.order().toString();
            Show.line(order + " capacities", s.capacity() + " " + c.capacity() + " " + i.capacity() + " " + l.capacity() + " "
                    + f.capacity() + " " + d.capacity());
            Show.line(order + " view orders", s.order() + " " + c.order() + " " + i.order() + " " + l.order() + " "
                    + f.order() + " " + d.order());
            Show.line(order + " short view", Integer.toHexString(s.get(0) & 0xFFFF) + " " + Integer.toHexString(s.get() & 0xFFFF)
                    + " " + Integer.toHexString(s.get() & 0xFFFF) + " pos " + s.position());
            Show.line(order + " char view", Integer.toHexString(c.get(7)));
            Show.line(order + " int view", Integer.toHexString(i.get(0)) + " " + Integer.toHexString(i.get(3)));
            Show.line(order + " long view", Long.toHexString(l.get(0)) + " " + Long.toHexString(l.get(1)));
            Show.line(order + " float view bits", Integer.toHexString(Float.floatToIntBits(f.get(1))));
            Show.line(order + " double view bits", Long.toHexString(Double.doubleToLongBits(d.get(0))));
            i.put(1, 0x0A0B0C0D);
            s.put(7, (short) -1);
            f.put(3, 1.0f);
            Show.line(order + " writes through views", bytes(b));
            long[] longs = new long[2];
            l.get(longs);
            Show.line(order + " bulk long get", Long.toHexString(longs[0]) + " " + Long.toHexString(longs[1]) + " pos "
                    + l.position());
            d.put(0, 0.5);
            double[] ds = new double[1];
            d.get(ds, 0, 1);
            char[] cs = { 'x', 'y' };
            c.position(5);
            c.put(cs);
            Show.line(order + " double and char writes", ds[0] + " " + bytes(b) + " " + c.position() + " " + c.remaining());
            IntBuffer slice = i.slice();
            IntBuffer dup = i.duplicate();
            Show.line(order + " view slice and duplicate", slice.order() + " " + slice.capacity() + " "
                    + Integer.toHexString(slice.get(0)) + " " + dup.order() + " " + dup.position() + " " + dup.hasArray());
            int[] ints = { 7, 8 };
            i.position(2);
            i.put(ints, 0, 2);
            short[] shorts = new short[3];
            s.position(0);
            s.get(shorts, 1, 2);
            Show.line(order + " bulk puts", bytes(b) + " " + shorts[0] + " " + shorts[1] + " " + shorts[2]);
        }
        ByteBuffer le = ByteBuffer.allocate(12).order(ByteOrder.LITTLE_ENDIAN);
        le.position(2);
        IntBuffer v = le.asIntBuffer();
        v.put(0, 1);
        Show.line("little-endian int view of 10 bytes", v.capacity() + " " + v.order() + " " + bytes(le));
        Show.line("slice is big-endian", le.slice().order() + " " + le.duplicate().order() + " " + le.order());
    }

    static void movers() {
        ByteBuffer b = counting(10);
        b.position(2).limit(8);
        b.mark();
        Show.line("get moves", b.get() + " " + b.get() + " " + b.position() + " " + b.remaining() + " " + b.hasRemaining());
        b.reset();
        Show.line("reset to mark", new Integer(b.position()));
        b.limit(3);
        Show.line("limit pulls position", b.position() + " " + b.limit());
        b.clear();
        Show.line("clear", b.position() + " " + b.limit() + " " + b.capacity());
        b.position(6);
        b.flip();
        Show.line("flip", b.position() + " " + b.limit());
        b.position(4);
        b.rewind();
        Show.line("rewind", new Integer(b.position()));
        ByteBuffer w = ByteBuffer.wrap(new byte[] { 1, 2, 3, 4, 5, 6 }, 2, 3);
        Show.line("wrap range", w.position() + " " + w.limit() + " " + w.capacity() + " " + w.arrayOffset() + " " + w.get());
        ByteBuffer s = w.slice();
        Show.line("slice", s.position() + " " + s.limit() + " " + s.capacity() + " " + s.arrayOffset() + " " + s.get(0));
        s.put(0, (byte) 40);
        Show.line("slice shares the array", Show.hex(w.array()));
        ByteBuffer d = w.duplicate();
        d.put((byte) 50);
        Show.line("duplicate", d.position() + " " + w.position() + " " + Show.hex(w.array()));
        ByteBuffer c = counting(6);
        c.position(2);
        c.compact();
        Show.line("compact", c.position() + " " + c.limit() + " " + bytes(c));
        byte[] dst = new byte[3];
        c.position(1);
        c.get(dst, 1, 2);
        Show.line("bulk get", Show.hex(dst) + " " + c.position());
        c.put(new byte[] { 9, 9, 9 }, 1, 2);
        c.put(new byte[] { 7 });
        Show.line("bulk put", bytes(c) + " " + c.position());
        ByteBuffer src = counting(3);
        ByteBuffer into = ByteBuffer.allocate(5);
        into.put((byte) -1).put(src);
        Show.line("put buffer", bytes(into) + " " + into.position() + " " + src.position());
        final ByteBuffer full = ByteBuffer.allocate(3);
        final ByteBuffer four = counting(4);
        Show.thrown("put 4 bytes into 3", new Show() {
            void run() {
                full.put(four);
            }
        });
        Show.line("source unchanged", four.position() + " " + full.position());
        Show.thrown("get past the limit", new Show() {
            void run() {
                ByteBuffer.allocate(3).getInt();
            }
        });
        Show.thrown("put past the limit", new Show() {
            void run() {
                ByteBuffer.allocate(1).putShort((short) 1);
            }
        });
        Show.thrown("view get past the limit", new Show() {
            void run() {
                ByteBuffer.allocate(8).asLongBuffer().get(new long[2]);
            }
        });
        Show.thrown("reset without mark", new Show() {
            void run() {
                ByteBuffer.allocate(2).reset();
            }
        });
        Show.thrown("mark dropped by position", new Show() {
            void run() {
                ByteBuffer m = ByteBuffer.allocate(4);
                m.position(3);
                m.mark();
                m.position(1);
                m.reset();
            }
        });
        Show.thrown("put into itself", new Show() {
            void run() {
                full.put(full);
            }
        });
        ByteBuffer x = ByteBuffer.wrap(new byte[] { 1, 2, 3 });
        ByteBuffer y = ByteBuffer.wrap(new byte[] { 0, 1, 2, 3 });
        y.get();
        Show.line("equals and hashCode", x.equals(y) + " " + (x.hashCode() == y.hashCode()) + " " + x.hashCode() + " "
                + x.compareTo(y) + " " + x.equals("x"));
        y.limit(3);
        Show.line("shorter compares lower", y.compareTo(x) + " " + x.compareTo(y) + " " + x.equals(y));
        Show.line("flags", x.hasArray() + " " + x.isDirect() + " " + ByteBuffer.allocateDirect(2).capacity());
    }

    static void charsets() {
        String[] names = { "utf8", "UTF-8", "Utf-8", "latin1", "ISO-8859-1", "ISO8859_1", "us-ascii", "ASCII" };
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < names.length; i++)
            b.append(names[i]).append('=').append(Charset.forName(names[i])).append(' ');
        Show.line("forName", b.toString().trim());
        Show.line("standard", StandardCharsets.UTF_8.name() + " " + StandardCharsets.ISO_8859_1.displayName() + " "
                + StandardCharsets.US_ASCII + " " + Charset.forName("utf8").equals(StandardCharsets.UTF_8) + " "
                + (Charset.forName("latin1").hashCode() == "ISO-8859-1".hashCode()) + " "
                + StandardCharsets.UTF_8.equals(StandardCharsets.US_ASCII));
        Show.line("default", Charset.defaultCharset());
        Show.line("isSupported", Charset.isSupported("UTF8") + " " + Charset.isSupported("no-such-charset"));
        Show.thrown("unknown name", new Show() {
            void run() {
                Charset.forName("no-such-charset");
            }
        });
        Show.thrown("null name", new Show() {
            void run() {
                Charset.forName(null);
            }
        });
        Show.line("string with a charset", new String(new byte[] { (byte) 0xE9 }, StandardCharsets.ISO_8859_1) + " "
                + Show.hex("\u00e9".getBytes(StandardCharsets.UTF_8)));
    }
}
