package zrv.vm;

import java.io.IOException;

import javax.wireless.messaging.Message;
import javax.wireless.messaging.MessageConnection;

// SMS is not offered: messages can be built so games load and run, but
// sending and receiving fail with texts a game may show.
public final class SmsConn implements MessageConnection {
    private final String address;

    public SmsConn(String address) {
        this.address = address;
    }

    public Message newMessage(String type) {
        return newMessage(type, address);
    }

    public Message newMessage(String type, String address) {
        SmsText message = new SmsText();
        message.setAddress(address);
        return message;
    }

    public void send(Message message) throws IOException {
        throw new IOException("Không Hỗ Trợ Gửi SMS");
    }

    public Message receive() throws IOException {
        throw new IOException("Không Hỗ Trợ Nhận SMS");
    }

    public int numberOfSegments(Message message) {
        return 1;
    }

    public void close() {
    }
}
