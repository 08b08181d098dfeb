// Vector and Hashtable with boxed Integer keys: the containers CLDC games
// keep their objects in.
import java.util.Hashtable;
import java.util.Vector;

public class Boxed {
    public static void main(String[] args) {
        int rounds = args.length > 0 ? Integer.parseInt(args[0]) : 250;
        int check = 0;
        for (int r = 0; r < rounds; r++) {
            Vector v = new Vector();
            Hashtable h = new Hashtable();
            for (int i = 0; i < 2000; i++) {
                Integer key = new Integer(i * 7 + r);
                v.addElement(key);
                h.put(key, new Integer(i));
            }
            for (int i = 0; i < v.size(); i++) {
                Integer k = (Integer) v.elementAt(i);
                Integer found = (Integer) h.get(k);
                check += found.intValue() ^ k.intValue();
            }
            for (int i = 0; i < 1000; i++) {
                Object miss = h.get(new Integer(-i - 1));
                if (miss != null) {
                    check++;
                }
                h.remove(new Integer(i * 7 + r));
            }
            v.removeElementAt(0);
            check = check * 31 + h.size() + v.size() + (v.contains(new Integer(77 + r)) ? 1 : 0);
        }
        System.out.println("checksum " + check);
    }
}
