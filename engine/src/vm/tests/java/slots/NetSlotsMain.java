// Starts the copy s2 of NetCopy, waits for its connection, then starts it
// again: the restart must close the connection the first start opened.
public class NetSlotsMain {
    static boolean connected(String copy) throws Exception {
        return ((Boolean) Class.forName(copy).getMethod("connected").invoke(null)).booleanValue();
    }

    public static void main(String[] args) throws Exception {
        Class.forName("s2.NetCopy").getMethod("connectTo", new Class[] { String.class })
            .invoke(null, new Object[] { args[0] });
        Class.forName("s2.NetCopy").newInstance();
        for (int i = 0; i < 500 && !connected("s2.NetCopy"); i++)
            Thread.sleep(10);
        System.out.println("connected: " + connected("s2.NetCopy"));
        Class.forName("s2.NetCopy").newInstance();
        System.exit(0);
    }
}
