import java.io.IOException;

import zrv.vm.Net;

// The socket natives as the connection classes use them, one scene per
// argument; every outcome is printed. The test's loopback server plays the
// other side of each scene on the port given as the second argument.
public class NetDemo {
    static volatile int ticks;
    static volatile boolean counting = true;

    static void show(String what, Throwable t) {
        System.out.println(what + ": " + t.getClass().getName() + " " + t.getMessage());
    }

    static void writeAll(int h, byte[] b, int off, int len) throws IOException {
        while (len > 0) {
            int n = Net.write(h, b, off, len);
            off += n;
            len -= n;
        }
    }

    static int readFully(int h, byte[] b, int off, int len) throws IOException {
        int got = 0;
        while (got < len) {
            int n = Net.read(h, b, off + got, len - got);
            if (n < 0)
                break;
            got += n;
        }
        return got;
    }

    public static void main(String[] args) throws Exception {
        String scene = args[0];
        int port = args.length > 1 ? Integer.parseInt(args[1]) : 0;
        if (scene.equals("arguments"))
            arguments();
        else if (scene.equals("refused"))
            refused(port, Integer.parseInt(args[2]));
        else if (scene.equals("unknown"))
            unknown();
        else if (scene.equals("timeout"))
            timeout(port);
        else if (scene.equals("ranges"))
            ranges(port);
        else if (scene.equals("transfer"))
            transfer(port);
        else if (scene.equals("tls"))
            tls(port);
        else if (scene.equals("tls-refused"))
            tlsFails(port);
    }

    static void arguments() {
        try {
            Net.connect("localhost", 0);
        } catch (Exception e) {
            show("port 0", e);
        }
        try {
            Net.connect("localhost", 65536);
        } catch (Exception e) {
            show("port 65536", e);
        }
        try {
            Net.connect(null, 80);
        } catch (Exception e) {
            show("null host", e);
        }
        try {
            Net.read(7, new byte[1], 0, 1);
        } catch (Exception e) {
            show("unknown handle", e);
        }
        Net.close(7);
        System.out.println("available of an unknown handle: " + Net.available(7));
    }

    // A refused connect first, then two that work: handles 1, 2, 3.
    static void refused(int closedPort, int port) throws IOException {
        try {
            Net.connect("127.0.0.1", closedPort);
        } catch (IOException e) {
            show("refused", e);
        }
        System.out.println("refused handle was 1, then " + Net.connect("127.0.0.1", port) + " and "
                + Net.connect("localhost", port));
    }

    static void unknown() {
        try {
            Net.connect("no-such-host.invalid", 80);
        } catch (IOException e) {
            boolean lookup = e.getMessage().indexOf("failed to lookup") >= 0;
            System.out.println("unknown host: " + e.getClass().getName() + " lookup " + lookup);
        }
    }

    static void timeout(int port) throws IOException {
        int h = Net.connect("127.0.0.1", port);
        Net.setTimeout(h, 200);
        byte[] b = new byte[4];
        for (int round = 1; round <= 2; round++) {
            long start = System.currentTimeMillis();
            try {
                Net.read(h, b, 0, 4);
                System.out.println("read returned");
            } catch (IOException e) {
                long waited = System.currentTimeMillis() - start;
                show("read " + round + (waited >= 190 ? " after the timeout" : " early"), e);
            }
        }
        Net.setTimeout(h, 0);
        System.out.println("then data: " + readFully(h, b, 0, 4) + " bytes, byte 0 = " + (char) b[0]);
        System.out.println("plain socket certificates: " + Net.peerCertificates(h).length);
        Net.close(h);
        Net.close(h);
        try {
            Net.read(h, b, 0, 4);
        } catch (IOException e) {
            show("read after close", e);
        }
    }

    // Ranges outside the array are refused and consume nothing.
    static void ranges(int port) throws IOException {
        int h = Net.connect("127.0.0.1", port);
        byte[] small = new byte[2];
        String[] names = { "past the end", "negative offset", "negative length" };
        int[][] cases = { { 1, 5 }, { -1, 1 }, { 0, -1 } };
        for (int i = 0; i < cases.length; i++) {
            try {
                Net.read(h, small, cases[i][0], cases[i][1]);
                System.out.println(names[i] + ": read");
            } catch (IndexOutOfBoundsException e) {
                System.out.println(names[i] + ": " + e.getClass().getName());
            }
        }
        byte[] all = new byte[3];
        int n = readFully(h, all, 0, 3);
        System.out.println("then " + n + " bytes: " + new String(all, 0, n));
        System.out.println("end of stream: " + Net.read(h, all, 0, 3));
        Net.close(h);
    }

    // 1 MiB from the server, then 1 MiB back, while another thread counts:
    // the server pauses in each direction, and the counter must run then.
    static void transfer(int port) throws Exception {
        Thread counter = new Thread() {
            public void run() {
                while (counting) {
                    ticks++;
                    Thread.yield();
                }
            }
        };
        counter.start();
        int ticksBefore = ticks;
        int h = Net.connect("127.0.0.1", port);
        byte[] data = new byte[1 << 20];
        int got = readFully(h, data, 0, data.length);
        int sum = 0;
        for (int i = 0; i < got; i++)
            sum = sum * 31 + data[i];
        int ticksAfterRead = ticks;
        writeAll(h, data, 0, got);
        byte[] reply = new byte[64];
        int n = readFully(h, reply, 0, 64);
        counting = false;
        counter.join();
        System.out.println("received " + got + " bytes, sum " + sum);
        System.out.println("server: " + new String(reply, 0, n).trim());
        System.out.println("counter ran while receiving: " + (ticksAfterRead > ticksBefore));
        System.out.println("counter ran while sending: " + (ticks > ticksAfterRead));
        Net.close(h);
    }

    static void tls(int port) throws IOException {
        int h = Net.connectTls("localhost", port);
        byte[] ping = "ping\n".getBytes();
        writeAll(h, ping, 0, ping.length);
        byte[] b = new byte[16];
        int n = readFully(h, b, 0, 5);
        System.out.println("tls reply: " + new String(b, 0, n).trim());
        byte[][] chain = Net.peerCertificates(h);
        System.out.println("chain of " + chain.length + ", first is DER: " + (chain[0][0] == 0x30));
        System.out.println("end of stream: " + Net.read(h, b, 0, 16));
        Net.close(h);
    }

    static void tlsFails(int port) {
        try {
            Net.connectTls("localhost", port);
            System.out.println("handshake passed");
        } catch (IOException e) {
            System.out.println("handshake failed: " + e.getClass().getName());
        }
        try {
            Net.connectTls("not a host name", port);
        } catch (IOException e) {
            show("bad name", e);
        }
    }
}
